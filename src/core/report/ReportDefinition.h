#pragma once

#include "core/report/ReportData.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace audesp::report {

enum class Orientation { Portrait, Landscape };
enum class Align { Left, Center, Right };

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb SkyBlue{166, 202, 240};
inline constexpr Rgb LightShade{223, 233, 236};

struct TextStyle {
    double pointSize = 8;
    bool bold = false;
    bool italic = false;
    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

// One printed column of the detail rows. Widths are millimetres; a column of width 0 takes what
// the others leave of the printable width (at most one such column per report).
struct Column {
    QString field;
    QString caption; // in the column-title block; empty prints nothing above the column
    double width = 0;
    Align align = Align::Left;
    QString pattern;        // number picture for amounts (see formatNumber); empty prints plain values
    bool multiLine = false; // wraps within the column instead of being cut at its edge
};

// A total printed in a group footer under the column of `field`, followed by `note`.
struct Sum {
    QString field;
    QString note;
};

// Rows with the same value of `field` form one group; an empty `field` makes one group of the
// whole report, which is how a grand total is described. Groups nest in the order given, so a
// break of an outer group also breaks every inner one.
struct Group {
    QString field;
    // Lines of the header; "{FIELD}" is replaced by the value of FIELD in the group's first row.
    // No lines and no column titles: the group prints no header.
    QStringList header;
    bool headerBand = false;   // the header lines sit on a sky-blue band
    bool columnTitles = false; // the column-title block follows the header lines
    QString footerCaption;     // printed left of the sums
    std::vector<Sum> sums;     // empty with no caption: no footer
    bool closingLine = false;  // a line under the footer
    bool keepTogether = false; // starts a new page rather than break, unless taller than a page
};

// A report layout as data: one engine lays any of them out into pages.
struct ReportDefinition {
    QString title;
    QString subtitle; // a second title line, e.g. the reference month; empty prints none
    Orientation orientation = Orientation::Portrait;
    QStringList notes;                    // the title band, printed once before the first row
    bool columnTitlesOnEveryPage = false; // the column-title block in every page header
    std::vector<Group> groups;            // outermost first
    std::vector<Column> columns;
    bool shadeAlternateRows = false; // every other detail row on a light band
    bool showFileName = true;        // the footer label with the file name
    // The name "Salvar PDF" proposes, without folder or extension, for a report about no file
    // of its own; empty: the name of the file the report is about (the context's).
    QString pdfName = {};
    double margin = 10; // millimetres on every side of the paper
};

// A layout with the rows it prints: what the windows hand to the preview or the PDF writer.
struct Report {
    ReportDefinition definition;
    DataSet data;
};

// The client whose data head every page: the suite's client row (`CLNT1`, `CGC`, `ENDERE`).
struct ClientData {
    QString name;
    QString cnpj;
    QString address;
};

// What the caller supplies at printing time.
struct ReportContext {
    ClientData client;
    QDateTime printedAt = QDateTime::currentDateTime();
    QString fileName = QStringLiteral("XML"); // the footer label; callers put the document's name here
    // Where "Salvar PDF" proposes the file: the folder of the documents the report is about (the
    // client's output folder). Empty: the program's working folder.
    QString documentsFolder = {};
};

} // namespace audesp::report
