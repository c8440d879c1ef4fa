// The viewer's schema validation of a ~100 MB trial balance against xmllint's streaming validation
// of the same file and schema; prints the median of the runs' ratios (target at most 1.1), then the
// open pass's time and its peak memory above the idle process (goal: at most twice the file's
// size), the data report's walk, and "Visualizar dados" clicked in the viewer window (goal: at most
// three times the file).
// Usage: bench_viewer [data folder]        the benchmark; the file and schemas are generated
//                                          into the folder on first use
//        bench_viewer --validate FILE XSD  the file opened as the viewer opens it, then "Validar"'s
//                                          work timed (the schema compiled, the file on disk read
//                                          again and compared with the one held, validated); prints
//                                          the seconds
//        bench_viewer --open FILE          one open pass; prints the peak memory it added
//        bench_viewer --window FILE        the viewer window, shown offscreen, opens the file and
//                                          "Visualizar dados" is clicked as the user does it: the
//                                          report made on workers under the wait window, the real
//                                          preview shown and closed once its first page is up, the
//                                          document read again; prints the click's time, the peak
//                                          memory above the window shown without a file (the open
//                                          included), the open's peak, the peak while the preview
//                                          was shown, the pages' count and the window's own memory
//        bench_viewer --walk FILE          the data report's walk of a trial balance (the file read
//                                          as the viewer holds it, the rows it prints kept); prints
//                                          its time, the peak memory it added and the rows' count

#include "bindings/SchemaPackage.h"
#include "core/app/DataModule.h"
#include "core/data/ClientDataSet.h"
#include "core/ui/QtUserInteraction.h"
#include "core/ui/ReportPreview.h"
#include "core/xml/SchemaValidator.h"
#include "xmlviewer/DataReport.h"
#include "xmlviewer/XmlIndex.h"
#include "xmlviewer/ui/TFormXmlEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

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

// Runs the program to its end; its output, or the bench stops when it fails.
QByteArray run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    process.waitForFinished(-1);
    const QByteArray output = process.readAllStandardOutput();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fprintf(stderr, "%s %s failed: %s\n", qPrintable(program), qPrintable(arguments.value(0)),
                     output.constData());
        std::exit(1);
    }
    return output;
}

double runSeconds(const QString& program, const QStringList& arguments) {
    const auto start = std::chrono::steady_clock::now();
    run(program, arguments);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The fields a mode of this bench prints.
QList<QByteArray> runFields(const QString& self, const QStringList& arguments) {
    return run(self, arguments).trimmed().split(' ');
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

// The viewer window as the user meets it: it opens the file, "Visualizar dados" makes the report
// and shows the real preview, which is closed once its first page is up; the document is then
// read again.
int benchWindow(const QString& path) {
    const qint64 start = peakKb();
    QtUserInteraction user;
    xml::SchemaValidator validator;
    ClientDataSet recent;
    QTemporaryDir settings;
    xmlviewer::TFormXmlEdit window({user,
                                    validator,
                                    {settings.path(), QStringLiteral("2014"), {}},
                                    recent,
                                    settings.filePath(QStringLiteral("recentes.xml")),
                                    settings.path(),
                                    {},
                                    {}});
    window.show();
    QCoreApplication::processEvents();
    const qint64 idle = peakKb();
    window.EditXmlFile->setEditText(path);
    if (!window.btnLoadClick())
        return 2;
    const qint64 opened = peakKb() - idle;
    qint64 previewing = 0;
    int pages = 0;
    QTimer close;
    close.setInterval(50);
    QObject::connect(&close, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* preview = qobject_cast<ui::ReportPreviewDialog*>(top);
                preview && preview->isVisible()) {
                previewing = peakKb() - idle;
                pages = preview->pageCount();
                preview->reject();
            }
    });
    close.start();
    const auto clicked = std::chrono::steady_clock::now();
    window.BitBtn3Click();
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - clicked).count();
    if (pages == 0 || !window.document())
        return 1;
    std::printf("%.3f %lld %lld %lld %d %lld\n", elapsed, peakKb() - idle, opened, previewing, pages,
                idle - start);
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc > 2 && QByteArray(argv[1]) == "--window") {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication gui(argc, argv);
        return benchWindow(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--validate")) {
        WorkProgress progress;
        const auto index = xmlviewer::XmlIndex::open(args.value(2), progress);
        if (!index)
            return 2;
        xml::SchemaValidator validator;
        const auto start = std::chrono::steady_clock::now();
        validator.targetNamespace(args.value(3));
        if (index->matchesDisk(progress) != true)
            return 2;
        const xml::ValidationResult result = validator.validate(args.value(3), index->text());
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!result.valid()) {
            std::printf("%s\n",
                        qPrintable(result.problem ? xml::invalidFileMessage(*result.problem) : QString()));
            return 1;
        }
        std::printf("%.3f\n", elapsed);
        return 0;
    }
    if (args.value(1) == QLatin1String("--walk")) {
        const qint64 idle = peakKb();
        QFile file(args.value(2));
        if (!file.open(QIODevice::ReadOnly))
            return 2;
        const QByteArray text = xml::intakeText(file.readAll());
        WorkProgress progress;
        const auto start = std::chrono::steady_clock::now();
        // As the report walks a trial balance: the rows it does not list let go as read.
        const auto rows = xmlviewer::LE_NO_XML(text, true, &progress, xmlviewer::listedInTrialBalance);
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
    for (int round = 0; round < Runs; ++round) {
        ours.push_back(runFields(self, {QStringLiteral("--validate"), file, xsd}).value(0).toDouble());
        theirs.push_back(
            runSeconds(QStringLiteral("xmllint"), {QStringLiteral("--stream"), QStringLiteral("--noout"),
                                                   QStringLiteral("--schema"), xsd, file}));
        ratios.push_back(ours.back() / theirs.back());
    }
    std::printf("Validation (the file read again and compared, then validated): program %.2f s, xmllint "
                "--stream %.2f s (medians); median ratio %.2f (target <= 1.10)\n",
                median(ours), median(theirs), median(ratios));

    const QList<QByteArray> fields = runFields(self, {QStringLiteral("--open"), file});
    const double peakMb = fields.value(1).toDouble() / 1024;
    std::printf(
        "Open pass: %.2f s, %s elements, peak memory above idle %.1f MB = %.2f x the file (goal <= 2)\n",
        fields.value(0).toDouble(), fields.value(2).constData(), peakMb, peakMb / megabytes);

    const QList<QByteArray> walked = runFields(self, {QStringLiteral("--walk"), file});
    const double walkMb = walked.value(1).toDouble() / 1024;
    std::printf("Data report walk: %.2f s, %s rows, peak memory above idle %.1f MB = %.2f x the file\n",
                walked.value(0).toDouble(), walked.value(2).constData(), walkMb, walkMb / megabytes);

    const QList<QByteArray> shown = runFields(self, {QStringLiteral("--window"), file});
    const double shownMb = shown.value(1).toDouble() / 1024;
    std::printf("\"Visualizar dados\" in the window (report made, preview shown and closed, document read "
                "again): %.2f s, %s pages; peak memory above the window without a file, its open included, "
                "%.1f MB = %.2f x the file (goal <= 3); the open alone %.1f MB, while the preview was shown "
                "%.1f MB; the window itself %.1f MB\n",
                shown.value(0).toDouble(), shown.value(4).constData(), shownMb, shownMb / megabytes,
                shown.value(2).toDouble() / 1024, shown.value(3).toDouble() / 1024,
                shown.value(5).toDouble() / 1024);
    return median(ratios) <= 1.1 ? 0 : 1;
}
