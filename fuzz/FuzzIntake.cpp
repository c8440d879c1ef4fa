// The intake of another entity's file under libFuzzer: the preparation in memory, the safe parse
// and the validation against the schema package the program lays out, for each file type.
#include "bindings/SchemaPackage.h"
#include "core/xml/SafeXml.h"
#include "core/xml/SchemaValidator.h"
#include "incorporation/FilePreparation.h"
#include "incorporation/SchemaChoice.h"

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

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_schemas = new Schemas;
    std::atexit([] { delete g_schemas; }); // the schema folder goes with it
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input =
        xml::parserText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    try {
        xml::parseXmlTree(input);
    } catch (const xml::XmlRefused&) {
    }

    QByteArray text = input;
    if (!arquivoProprio(text)) {
        ALTERA_TOPO_XML(text, 2024);
        ALTERA_CONTEUDO_XML(text);
    }
    LIMPA_ARQUIVO(text);
    xml::decodeXmlText(text, 4096);
    QString root;
    xml::StreamOptions options;
    options.onElement = [&root](const QString& localName, const QString&) {
        root = localName;
        return false;
    };
    if (xml::readXmlStream(text, options).problem)
        return 0;
    for (TipoArquivo tipo : kTipos)
        g_schemas->validator.validate(g_schemas->path(tipo, root), text);
    return 0;
}
