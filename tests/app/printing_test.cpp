// What every Print command shares: the busy main window and cursor while the page is made, the
// dialogs over the window that asks, and a PDF name that holds no file refused as a save refuses it.
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "app_support.h"
#include "app/Printing.h"
#include "app/RhoGraph.h"
#include "app/ViewIp.h"
#include "app/viewgraph.h"
#include "base/ByteStream.h"
#include "base/Exception.h"
#include "support/FifoSink.h"
#include "support/NotAFile.h"
#include "support/PrintDialogUser.h"

namespace {

// A print that opened the FIFO to write into would wait for a reader for good: after a while one
// comes and takes what arrives until the print ends, so that the test fails instead of hanging.
// True when the print waited on it.
template <class Print>
bool WaitedOnFifo(const std::string& fifo, Print&& print) {
    std::atomic<bool> done{false}, released{false};
    std::thread reader([&] {
        for (int i = 0; i < 100 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (done) return;
        released = true;
        const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        char buf[4096];
        while (!done) {
            if (fd < 0 || ::read(fd, buf, sizeof buf) <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (fd >= 0) ::close(fd);
    });
    print();
    done = true;
    reader.join();
    return released;
}

// The words of a save refused at path.
std::string SaveRefusal(const std::string& path) {
    try {
        WriteWholeFile(path, "x", 1);
    } catch (const Exception& e) {
        return e.Message();
    }
    return "saved";
}

class Printing : public AppTest {};

// The page is made under the busy cursor, with the main window's commands off, from the dialog
// to the end; both come back also when making the page fails or throws.
TEST_F(Printing, PageIsMadeUnderTheBusyCursorWithTheMainWindowBusy) {
    TMainFrm& f = Make();
    QWidget window(&f, Qt::Window);
    host.printTo = dir.path() + "/page.pdf";
    struct Case {
        const char* name;
        bool printed;
        bool throws;
    } cases[] = {{"printed", true, false}, {"refused", false, false}, {"thrown", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.messages.clear();
        int cursor = -1;
        bool busy = false;
        const auto print = [&](QPrinter& printer) {
            cursor = host.busy;
            busy = f.Busy();
            if (c.throws) throw std::runtime_error("no page");
            QPainter p(&printer);
            return p.end() && c.printed;
        };
        if (c.throws)
            EXPECT_THROW(PrintWithDialog(&host, &window, "The page", print), std::runtime_error);
        else
            EXPECT_EQ(PrintWithDialog(&host, &window, "The page", print), c.printed);
        EXPECT_EQ(cursor, 1);
        EXPECT_TRUE(busy);
        EXPECT_EQ(host.busy, 0);
        EXPECT_FALSE(f.Busy());
    }
}

// A PDF whose name is a FIFO (or a link to one), a device or a folder is refused in the words of a
// save, before anything is opened: a FIFO held the print for good, a device took the pages without
// a word. A PDF file still prints.
TEST_F(Printing, ANameThatHoldsNoFileIsRefusedAsASaveRefusesIt) {
    TMainFrm& f = Make();
    QWidget window(&f, Qt::Window);
    const std::vector<NotAFile> cases = NotAFile::MakeIn(dir.path().toStdString());
    ASSERT_FALSE(cases.empty());
    const std::string fifo = cases[0].path;
    for (const NotAFile& c : cases) {
        SCOPED_TRACE(c.path);
        host.printTo = QString::fromStdString(c.path);
        host.messages.clear();
        int pages = 0;
        const bool waited = WaitedOnFifo(fifo, [&] {
            EXPECT_FALSE(PrintWithDialog(&host, &window, "The page", [&](QPrinter& printer) {
                ++pages;
                QPainter p(&printer);
                return p.end();
            }));
        });
        EXPECT_FALSE(waited);
        EXPECT_EQ(pages, 0);
        const std::string refusal = c.Refusal();
        EXPECT_EQ(host.Texts(), std::vector<std::string>{refusal});
        EXPECT_EQ(SaveRefusal(c.path), refusal);
        EXPECT_FALSE(f.Busy());
    }
    struct stat st {};
    ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));

    // A PDF file, new or printed over.
    host.printTo = QString::fromStdString(Path("page.pdf"));
    for (int round = 0; round < 2; ++round) {
        host.messages.clear();
        EXPECT_TRUE(PrintWithDialog(&host, &window, "The page", [](QPrinter& printer) {
            QPainter p(&printer);
            return p.end();
        }));
        EXPECT_TRUE(host.messages.empty());
        QFile pdf(host.printTo);
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
        EXPECT_TRUE(pdf.read(5).startsWith("%PDF-"));
    }
}

// Qt's own print dialog, as Zelmo's windows show it: a FIFO proposed as Zelmo.pdf, typed, or linked
// to is refused in a save's words before Qt opens it, and the dialog stays open for another name;
// the chart's own print action shows the same dialog. The FIFO is held open and drained, so that a
// check that is gone fails the test instead of hanging it.
TEST_F(Printing, QtsPrintDialogRefusesAFifoBeforeOpeningIt) {
    TMainFrm& f = Make();
    TPEGraphFrm section(&f);
    f.SetSectionWindow(&section);
    section.prompts = nullptr;  // Qt's own dialogs
    section.show();             // the chart's own actions act on its shown object
    const std::string fifo = Path("Zelmo.pdf"), link = Path("link.pdf");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(::symlink(fifo.c_str(), link.c_str()), 0);
    FifoSink sink(fifo);
    ASSERT_TRUE(sink.Open());
    const auto Q = [](const std::string& s) { return QString::fromStdString(s); };
    // Zelmo.pdf is proposed where no printer is set up.
    const QString first = QPrinterInfo::availablePrinterNames().isEmpty() ? PrintDialogUser::kAsProposed : Q(fifo);
    const struct {
        const char* what;
        std::function<void()> print;
        QStringList names;  // refused, then the file printed to
    } cases[] = {
        {"Print", [&] { section.Button2Click(); }, {first, Q(link), Q(Path("section.pdf"))}},
        {"the chart's print action",
         [&] { section.PESGraph1->SetPEactions(sgPrintDialog); },
         {Q(fifo), Q(Path("chart.pdf"))}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PrintDialogUser user(c.names);
        c.print();
        ASSERT_TRUE(user.Shown());
        ASSERT_EQ(user.rounds.size(), size_t(c.names.size()));
        for (size_t i = 0; i + 1 < user.rounds.size(); ++i) {
            const PrintDialogUser::Round& r = user.rounds[i];
            SCOPED_TRACE(r.name.toStdString());
            EXPECT_EQ(QFileInfo(r.name).canonicalFilePath(), QFileInfo(Q(fifo)).canonicalFilePath());
            ASSERT_EQ(r.messages.size(), 1) << r.messages.join(" | ").toStdString();
            EXPECT_TRUE(PrintDialogUser::Says(r.messages[0], NotAFile{r.name.toStdString(), NotAFile::kFifo}.Refusal()))
                << r.messages[0].toStdString();
            EXPECT_TRUE(r.stayedOpen);
        }
        EXPECT_TRUE(user.rounds.back().messages.isEmpty());
        EXPECT_FALSE(user.rounds.back().stayedOpen);
        QFile pdf(c.names.back());
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
        EXPECT_TRUE(pdf.read(5).startsWith("%PDF-"));
        EXPECT_FALSE(f.Busy());
    }
    EXPECT_EQ(sink.Bytes(), 0);
    section.hide();
}

// The sounding window stays on top: its message and its print dialog open over it, not over the
// main window whose dialogs it shares. So do the other windows' print dialogs; the dialogs go back
// to the main window after.
TEST_F(Printing, DialogsOpenOverTheWindowThatAsks) {
    TMainFrm& f = Make();
    Open(WriteSurvey("survey.zel", SmallSpec(1, 3, 10)));
    ASSERT_TRUE(f.SurveyData);
    ASSERT_EQ(host.DialogParent(), nullptr);
    f.ViewIPwindows1Click();
    TViewIpFrm& w = *f.ViewIpFrm;
    ASSERT_EQ(w.prompts, &f.Dialogs());
    host.printTo = dir.path() + "/sounding.pdf";
    w.Button1Click();
    ASSERT_EQ(host.Texts(),
              std::vector<std::string>{"No sounding is chosen: select a reading in the list, then print."});
    f.TabMesureCLstViewSelectItem(13, true);
    w.Button1Click();
    TViewGraphFrm* profile = nullptr;
    f.execProfile = [&](TViewGraphFrm& p) {
        profile = &p;
        p.BitBtnPrintClick();
        EXPECT_EQ(host.shownOver.back().Parent, &p);
    };
    f.InPhaseProfileClick(0);
    ASSERT_NE(profile, nullptr);
    ASSERT_EQ(host.shownOver.size(), 3u);
    EXPECT_EQ(host.shownOver[0].Kind, "message");
    EXPECT_EQ(host.shownOver[0].Parent, &w);
    EXPECT_EQ(host.shownOver[1].Kind, "print");
    EXPECT_EQ(host.shownOver[1].Parent, &w);
    EXPECT_EQ(host.shownOver[2].Kind, "print");
    EXPECT_EQ(host.DialogParent(), nullptr);
    w.hide();
}

}  // namespace
