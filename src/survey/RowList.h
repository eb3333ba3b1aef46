#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// The main window's row list as the store sees it: one row per stored reading, in store order,
// and of each row only its kept flag.
class RowList {
public:
    virtual ~RowList() = default;
    virtual int Count() const = 0;
    virtual bool Kept(int row) const = 0;
    virtual void SetKept(int row, bool kept) = 0;
};

// A row list of plain flags: the tests' list, and the one the main window's model keeps.
class VectorRowList : public RowList {
public:
    VectorRowList() = default;
    explicit VectorRowList(int count, bool kept = true) : kept_(static_cast<size_t>(count), kept ? 1 : 0) {}
    int Count() const override { return static_cast<int>(kept_.size()); }
    bool Kept(int row) const override { return kept_[static_cast<size_t>(row)] != 0; }
    void SetKept(int row, bool kept) override { kept_[static_cast<size_t>(row)] = kept ? 1 : 0; }
    void Resize(int count, bool kept = true) { kept_.assign(static_cast<size_t>(count), kept ? 1 : 0); }

private:
    std::vector<uint8_t> kept_;
};
