// The viewer's schema validation of a ~100 MB trial balance against xmllint's streaming validation
// of the same file and schema, each timed as a whole process; prints the median of the runs'
// ratios (target at most 1.1), then the open pass's time and its peak memory above the idle
// process (goal: at most twice the file's size).
// Usage: bench_viewer [data folder]        the benchmark; the file and schemas are generated
//                                          into the folder on first use
//        bench_viewer --validate FILE XSD  one validation, as the viewer does it
//        bench_viewer --open FILE          one open pass; prints the peak memory it added
//        bench_viewer --report FILE        the whole data report of a trial balance as the viewer
//                                          makes it (open, document let go, walk, rows, pages laid
//                                          out packed, first page shown); prints its time, the
//                                          peak memory it added, the pages' count, the open's peak
//                                          and the peak once the report's data set is made
//        bench_viewer --walk FILE          the data report's walk of a trial balance (the file read
//                                          as the viewer holds it, the rows it prints kept); prints
//                                          its time, the peak memory it added and the rows' count

#include "bindings/SchemaPackage.h"
#include "core/app/DataModule.h"
#include "core/report/ReportPainter.h"
#include "core/xml/SchemaValidator.h"
#include "xmlviewer/DataReport.h"
#include "xmlviewer/XmlIndex.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

using namespace audesp;

namespace {

constexpr int Runs = 5;
constexpr qint64 TargetBytes = qint64(100) << 20;

// Kilobytes of the process's resident peak so far.
qint64 peakKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

double runSeconds(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const auto start = std::chrono::steady_clock::now();
    process.start(program, arguments);
    process.waitForFinished(-1);
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program),
                     process.readAllStandardOutput().constData());
        std::exit(1);
    }
    return elapsed;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The month's trial balance with its accounts repeated until the file reaches the target size.
void writeLargeTrialBalance(const QString& golden, const QString& path) {
    QFile in(golden);
    if (!in.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing " + golden.toStdString());
    const QByteArray text = in.readAll();
    const qsizetype first = text.indexOf("  <MovimentoMensal>");
    const qsizetype end = text.lastIndexOf("</BalanceteContabilGeral>");
    const QByteArray head = text.left(first);
    const QByteArray records = text.mid(first, end - first);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write " + path.toStdString());
    out.write(head);
    for (qint64 written = head.size(); written < TargetBytes; written += records.size())
        out.write(records);
    out.write("</BalanceteContabilGeral>\n");
}

// The bench's user: says what a window would say on stderr and asks nothing.
class BenchUser : public AbsentUser {
public:
    void showMessage(MessageIcon, const QString&, const QString& text) override {
        std::fprintf(stderr, "%s\n", qPrintable(text));
    }
};

// "Visualizar dados" as the viewer runs it on the file it holds, up to the pages laid out.
int benchReport(const QString& path) {
    const qint64 idle = peakKb();
    const auto start = std::chrono::steady_clock::now();
    WorkProgress progress;
    auto index = xmlviewer::XmlIndex::open(path, progress);
    if (!index)
        return 2;
    const qint64 opened = peakKb() - idle;
    BenchUser user;
    // As the viewer does with a large document: its text goes to the report, the rest is let go
    // until the report is closed.
    QByteArray text = index->text();
    const QString reference = index->schemaReference();
    index.reset();
    const auto report = xmlviewer::buildDataReport(path, std::move(text), reference, user);
    if (!report)
        return 1;
    const qint64 reported = peakKb() - idle;
    report::ReportContext context;
    context.fileName = path;
    const report::PagedReport pages = report::layOutPaged(*report, context);
    // The preview then unpacks and paints the page it shows.
    QImage sheet(qRound(pages.paperSize.width() * 96 / 25.4), qRound(pages.paperSize.height() * 96 / 25.4),
                 QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    report::paintPage(painter, pages.page(0));
    painter.end();
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.3f %lld %zu %lld %lld\n", elapsed, peakKb() - idle,
                static_cast<std::size_t>(pages.pageCount()), opened, reported);
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc > 2 && QByteArray(argv[1]) == "--report") {
        // The layout measures with the real fonts: a GUI application without a screen.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication gui(argc, argv);
        return benchReport(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--validate")) {
        // The viewer validates the bytes it read when it opened the file (the read is timed with
        // the open pass): the mapping stands for them here without timing that read twice.
        xml::SchemaValidator validator;
        QFile mapped(args.value(2));
        if (!mapped.open(QIODevice::ReadOnly))
            return 2;
        const uchar* bytes = mapped.map(0, mapped.size());
        const xml::ValidationResult result = validator.validate(
            args.value(3), QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), mapped.size()));
        if (!result.valid())
            std::printf("%s\n",
                        qPrintable(result.problem ? xml::invalidFileMessage(*result.problem) : QString()));
        return result.valid() ? 0 : 1;
    }
    if (args.value(1) == QLatin1String("--walk")) {
        const qint64 idle = peakKb();
        QFile file(args.value(2));
        if (!file.open(QIODevice::ReadOnly))
            return 2;
        const QByteArray text = xml::parserText(file.readAll());
        WorkProgress progress;
        const auto start = std::chrono::steady_clock::now();
        // As the report walks a trial balance: the rows with no final balance let go as read.
        const auto rows = xmlviewer::LE_NO_XML(text, true, &progress, [](const report::QrbRow& row) {
            return row.SALDOATUAL && !row.SALDOATUAL->isZero();
        });
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%.3f %lld %zu\n", elapsed, peakKb() - idle, rows ? rows->size() : 0);
        return rows && progress.done == progress.total ? 0 : 1;
    }
    if (args.value(1) == QLatin1String("--open")) {
        const qint64 idle = peakKb();
        WorkProgress progress;
        const auto start = std::chrono::steady_clock::now();
        const auto index = xmlviewer::XmlIndex::open(args.value(2), progress);
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%.3f %lld %zu\n", elapsed, peakKb() - idle, index ? index->elements().size() : 0);
        return index && !index->problem() ? 0 : 1;
    }

    const QString folder = args.size() > 1 ? args.value(1) : QStringLiteral("build/bench-data");
    const QString file = QDir(folder).filePath(QStringLiteral("balancete-100mb.xml"));
    const NomesXsd nomes = buildNomesXsd(QStringLiteral("2014"), QStringLiteral("2014"));
    const QString schemas = QDir(folder).filePath(QStringLiteral("viewer-xsd"));
    const QString xsd = schemas + QStringLiteral("/dadoscontabeis/") + nomes[Xsd::XSD_CONTASCONTABEIS] +
                        QStringLiteral(".XSD");
    if (!QFileInfo::exists(file) || !QFileInfo::exists(xsd)) {
        QDir().mkpath(folder);
        std::printf("Generating %s...\n", qPrintable(file));
        xml::writeSchemaPackage(schemas, QStringLiteral("2014"));
        writeLargeTrialBalance(QStringLiteral(AUDESP_GOLDEN_DIR "/monthly/balancete.xml"), file);
    }
    const double megabytes = double(QFileInfo(file).size()) / (1 << 20);
    std::printf("File: %s (%.1f MB)\n", qPrintable(file), megabytes);

    const QString self = app.applicationFilePath();
    std::vector<double> ratios;
    std::vector<double> ours;
    std::vector<double> theirs;
    for (int run = 0; run < Runs; ++run) {
        ours.push_back(runSeconds(self, {QStringLiteral("--validate"), file, xsd}));
        theirs.push_back(
            runSeconds(QStringLiteral("xmllint"), {QStringLiteral("--stream"), QStringLiteral("--noout"),
                                                   QStringLiteral("--schema"), xsd, file}));
        ratios.push_back(ours.back() / theirs.back());
    }
    std::printf(
        "Validation: program %.2f s, xmllint --stream %.2f s (medians); median ratio %.2f (target <= 1.10)\n",
        median(ours), median(theirs), median(ratios));

    QProcess open;
    open.start(self, {QStringLiteral("--open"), file});
    open.waitForFinished(-1);
    const QList<QByteArray> fields = open.readAllStandardOutput().trimmed().split(' ');
    const double peakMb = fields.value(1).toDouble() / 1024;
    std::printf(
        "Open pass: %.2f s, %s elements, peak memory above idle %.1f MB = %.2f x the file (goal <= 2)\n",
        fields.value(0).toDouble(), fields.value(2).constData(), peakMb, peakMb / megabytes);

    QProcess walk;
    walk.start(self, {QStringLiteral("--walk"), file});
    walk.waitForFinished(-1);
    const QList<QByteArray> walked = walk.readAllStandardOutput().trimmed().split(' ');
    const double walkMb = walked.value(1).toDouble() / 1024;
    std::printf("Data report walk: %.2f s, %s rows, peak memory above idle %.1f MB = %.2f x the file\n",
                walked.value(0).toDouble(), walked.value(2).constData(), walkMb, walkMb / megabytes);
    QProcess whole;
    whole.start(self, {QStringLiteral("--report"), file});
    whole.waitForFinished(-1);
    const QList<QByteArray> reported = whole.readAllStandardOutput().trimmed().split(' ');
    const double reportMb = reported.value(1).toDouble() / 1024;
    std::printf(
        "Data report with its pages laid out (open included): %.2f s, %s pages, peak memory above idle "
        "%.1f MB = %.2f x the file (goal < 3); peak once its data set is made %.1f MB\n",
        reported.value(0).toDouble(), reported.value(2).constData(), reportMb, reportMb / megabytes,
        reported.value(4).toDouble() / 1024);
    return median(ratios) <= 1.1 ? 0 : 1;
}
