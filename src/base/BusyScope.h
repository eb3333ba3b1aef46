#pragma once

// A main window that runs one command at a time. Each program decides what its windows do while
// a command runs; the count lets commands nest.
class BusyHolder {
public:
    bool Busy() const { return busyDepth_ > 0; }

protected:
    BusyHolder() = default;
    ~BusyHolder() = default;
    // The first scope has begun; the last one has ended.
    virtual void BusyBegan() {}
    virtual void BusyEnded() {}

private:
    friend class BusyScope;
    int busyDepth_ = 0;
};

// Holds a window busy for a scope, also when the command ends in an exception.
class BusyScope {
public:
    explicit BusyScope(BusyHolder& holder) : holder_(holder) {
        if (holder_.busyDepth_++ == 0) holder_.BusyBegan();
    }
    ~BusyScope() {
        if (--holder_.busyDepth_ == 0) holder_.BusyEnded();
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    BusyHolder& holder_;
};
