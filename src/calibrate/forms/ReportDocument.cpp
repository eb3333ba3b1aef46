#include "calibrate/forms/ReportDocument.h"

#include <QColor>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFragment>
#include <QVariant>
#include <vector>

#include "base/ByteStream.h"
#include "base/Colour.h"
#include "base/NumberFormat.h"
#include "base/Text.h"

namespace calib {
namespace {

std::string Escaped(const QString& text) {
    std::string out;
    for (unsigned char c : Utf8ToCp1252(text.toStdString())) {
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += char(c);
        } else if (c == '\t') {
            out += "\\tab ";
        } else if (c < 0x20) {
            continue;
        } else if (c >= 0x80) {
            out += StrPrintf("\\'%02x", c);
        } else {
            out += char(c);
        }
    }
    return out;
}

int ColourIndex(std::vector<QRgb>& table, QRgb rgb) {
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i] == rgb) return int(i) + 1;
    table.push_back(rgb);
    return int(table.size());
}

constexpr int kParagraphTabStops = QTextFormat::UserProperty + 1;

// The paragraph's tab stops as rich text.
std::string TabStops(const QTextBlock& block) {
    const QVariant points = block.blockFormat().property(kParagraphTabStops);
    std::string out;
    for (const QVariant& p : points.toList()) out += StrPrintf("\\tx%d", p.toInt() * 20);
    return out;
}

// The cursor's paragraph takes the line's tab stops, on screen (at `dpi`) and for the rich text,
// and the line's text in its bold and colour.
void WriteLine(QTextCursor& cursor, const ReportLine& line, double dpi) {
    QTextBlockFormat block = cursor.blockFormat();
    QList<QTextOption::Tab> tabs;
    QVariantList saved;
    for (int p : line.TabStops) {
        tabs << QTextOption::Tab(p * dpi / 72.0, QTextOption::LeftTab);
        saved << p;
    }
    block.setTabPositions(tabs);
    if (saved.isEmpty())
        block.clearProperty(kParagraphTabStops);
    else
        block.setProperty(kParagraphTabStops, saved);
    cursor.setBlockFormat(block);
    QTextCharFormat format;
    format.setFontWeight(line.Bold ? QFont::Bold : QFont::Normal);
    format.setForeground(FromBgr<QColor>(line.Colour));
    cursor.insertText(QString::fromStdString(line.Text), format);
}

}  // namespace

void ShowReport(QTextEdit& box, const std::vector<ReportLine>& lines) {
    box.clear();
    QTextCursor cursor(box.document());
    bool first = true;
    for (const auto& line : lines) {
        if (!first) cursor.insertBlock();
        first = false;
        WriteLine(cursor, line, box.logicalDpiX());
    }
}

void AppendReportLine(QTextEdit& box, const ReportLine& line) {
    QTextCursor cursor(box.document());
    cursor.movePosition(QTextCursor::End);
    if (!box.document()->isEmpty()) cursor.insertBlock();
    WriteLine(cursor, line, box.logicalDpiX());
}

std::string DocumentToRtf(const QTextDocument& document) {
    std::vector<QRgb> colours;
    std::string body;
    QString family = document.defaultFont().family();
    const std::string firstTabs = TabStops(document.begin());
    std::string tabs = firstTabs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // A paragraph whose stops differ from the one before starts its own paragraph format.
        if (std::string own = TabStops(block); own != tabs) {
            tabs = own;
            body += "\\pard" + own + ' ';
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            QTextFragment fragment = it.fragment();
            if (!fragment.isValid()) continue;
            QTextCharFormat f = fragment.charFormat();
            QRgb rgb = f.foreground().style() == Qt::NoBrush ? qRgb(0, 0, 0) : f.foreground().color().rgb();
            int size = f.fontPointSize() > 0
                           ? int(f.fontPointSize() * 2 + 0.5)
                           : (document.defaultFont().pointSize() > 0 ? document.defaultFont().pointSize() * 2 : 20);
            body += StrPrintf("{\\cf%d\\fs%d", ColourIndex(colours, rgb), size);
            if (f.fontWeight() >= QFont::Bold) body += "\\b";
            if (f.fontItalic()) body += "\\i";
            if (f.fontUnderline()) body += "\\ul";
            body += ' ';
            body += Escaped(fragment.text());
            body += '}';
        }
        if (block.next().isValid()) body += "\\par\r\n";
    }
    std::string out =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 " + Escaped(family) + ";}}\r\n";
    out += "{\\colortbl ;";
    for (QRgb c : colours) out += StrPrintf("\\red%d\\green%d\\blue%d;", qRed(c), qGreen(c), qBlue(c));
    out += "}\r\n\\pard" + firstTabs + "\\f0 ";
    out += body;
    out += "\\par\r\n}\r\n";
    return out;
}

std::string DocumentToText(const QTextDocument& document) {
    std::string out;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        out += Utf8ToCp1252(block.text().toStdString());
        out += "\r\n";
    }
    return out;
}

void SaveReport(const QTextDocument& document, const QString& fileName) {
    std::string bytes = fileName.toUpper().contains("RTF") ? DocumentToRtf(document) : DocumentToText(document);
    ByteStream stream;
    stream.Write(bytes.data(), bytes.size());
    stream.SaveToFile(fileName.toStdString());
}

}  // namespace calib
