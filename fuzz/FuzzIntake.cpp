// The intake of another entity's file under libFuzzer: the text as the intake keeps it (or
// refuses it), the preparation in memory, the safe parse and the validation against the schema package the
// program lays out, for each file type; then the walk of the document as each file type, into the program's
// loaders (where it has none yet, loaders that read every bound element) and a target that only records, with
// no database.
#include "bindings/SchemaPackage.h"
#include "core/xml/SafeXml.h"
#include "core/xml/SchemaValidator.h"
#include "incorporation/DocumentWalk.h"
#include "incorporation/FilePreparation.h"
#include "incorporation/SchemaChoice.h"
#include "incorporation/SourcePositions.h"

#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace audesp;
using namespace audesp::incorporation;

namespace {

constexpr TipoArquivo kTipos[] = {TipoArquivo::CadastrosContabeis, TipoArquivo::ContasContabeis,
                                  TipoArquivo::ContasCorrentes};

// The schemas are laid out and compiled once; each input only validates.
struct Schemas {
    Schemas() {
        xml::writeSchemaPackage(folder.path(), QStringLiteral("2014"));
        for (TipoArquivo tipo : kTipos)
            for (const char* root : {"R", "R_13", "R_14"})
                validator.prepare(path(tipo, QString::fromLatin1(root)));
    }
    QString path(TipoArquivo tipo, const QString& root) const {
        const SchemaFile schema = schemaFor(tipo, root, nomes, false, 2014);
        return folder.path() + QLatin1Char('/') + schema.folder + QLatin1Char('/') + schema.name +
               QStringLiteral(".XSD");
    }

    QTemporaryDir folder;
    NomesXsd nomes = buildNomesXsd(QStringLiteral("2014"), QStringLiteral("2014"));
    xml::SchemaValidator validator;
};

Schemas* g_schemas = nullptr;

// A user who is never there: the walk only reports to it.
struct NoUser : UserInteraction {
    void showMessage(MessageIcon, const QString&, const QString&) override {}
    bool askYesNo(const QString&, const QString&, bool defaultYes) override { return defaultYes; }
    int askChoice(MessageIcon, const QString&, const QString&, const QStringList&) override { return -1; }
    QString chooseOpenFile(const QString&, const QString&, const QString&) override { return {}; }
    QString chooseSaveFile(const QString&, const QString&, const QString&) override { return {}; }
    QString chooseFolder(const QString&, const QString&) override { return {}; }
    void keepResponsive() override {}
};

struct Recording : WalkTarget {
    std::optional<int> empresaDoCodigo(int codigo) override { return codigo; }
    void apagaTabela(const DeletionScope&) override {}
    std::optional<QString> insert(const RecordKind&, const StagedRow& row) override {
        rows += row.columns.size();
        return std::nullopt;
    }
    // Narrow enough that long values meet the check of their width.
    std::optional<int> width(const RecordKind&, const QString&) override { return 20; }
    std::size_t rows = 0;
};

// Every bound element below `element`, its text included, as a loader would reach them.
void readAll(const xml::BoundElement& element, StagedRow& row) {
    for (const auto& [decl, child] : element.members()) {
        row.set(QString::fromUtf8(decl->tag).section(QLatin1Char(':'), -1), child.text());
        readAll(child, row);
    }
}

// The program's own loaders where it has them; the others read every bound element.
const RecordLoaders& recordingLoaders() {
    static const RecordLoaders loaders = [] {
        RecordLoaders all;
        for (TipoArquivo tipo : kTipos)
            for (const RecordKind& kind : fileType(tipo).records)
                if (const RecordLoad* own = recordLoaders().find(kind.row()))
                    all.add(kind.row, *own);
                else
                    all.add(kind.row, [](const xml::BoundElement& record, const RecordContext&) {
                        StagedRow row;
                        readAll(record, row);
                        row.entidadeAudesp = record.text().size();
                        return row;
                    });
        return all;
    }();
    return loaders;
}

void walk(const QByteArray& text, const SourcePositions& positions) {
    NoUser user;
    for (TipoArquivo tipo : kTipos) {
        for (const char* ano : {"2016", "2015"}) {
            Recording target;
            WalkChoices choices;
            choices.tipo = tipo;
            choices.mes = 3;
            choices.entidade = QStringLiteral("2");
            choices.entidadeAudesp = 2;
            choices.anoEsperado = QByteArray(ano).toInt();
            choices.posicoes = &positions;
            DocumentWalk walk(target, user, recordingLoaders(), choices);
            try {
                walk.PERCORRE_XML(text);
            } catch (const xml::XmlRefused&) {
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_schemas = new Schemas;
    std::atexit([] { delete g_schemas; }); // the schema folder goes with it
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // What the intake keeps of a file, or, refused, what the viewer shows of it.
    QByteArray input;
    try {
        input = xml::intakeText(bytes);
    } catch (const xml::XmlRefused&) {
        xml::shownText(bytes);
        return 0;
    }
    try {
        xml::parseXmlTree(input);
    } catch (const xml::XmlRefused&) {
    }

    QByteArray text = input;
    SourcePositions positions;
    if (!arquivoProprio(text)) {
        ALTERA_TOPO_XML(text, 2024, &positions);
        ALTERA_CONTEUDO_XML(text, &positions);
    }
    LIMPA_ARQUIVO(text, &positions);
    // Every place of the prepared text is told in the text as read, on one of its lines.
    const auto placed = [&](const xml::XmlProblem& problem) {
        const xml::XmlProblem told = positions.original(text, problem);
        if (problem.line > 0 && (told.line < 1 || told.line > input.count('\n') + 1))
            std::abort();
    };
    xml::decodeXmlText(text, 4096);
    QString root;
    xml::StreamOptions options;
    options.onElement = [&root](const QString& localName, const QString&) {
        root = localName;
        return false;
    };
    if (const auto problem = xml::readXmlStream(text, options).problem) {
        placed(*problem);
        return 0;
    }
    for (TipoArquivo tipo : kTipos)
        if (const auto problem = g_schemas->validator.validate(g_schemas->path(tipo, root), text).problem)
            placed(*problem);
    walk(text, positions);
    return 0;
}
