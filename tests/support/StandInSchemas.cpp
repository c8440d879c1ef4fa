/*
 * Generates structural schemas from the document declarations in the bindings and writes them
 * under the names the program looks up. One document can need several files that refer to each
 * other, so the generated names are replaced both on disk and inside the texts. The registers are
 * written once, the two monthly documents once per period suffix.
 */
#include "support/StandInSchemas.h"

#include "bindings/BalanceteContabil.h"
#include "bindings/CadastrosContabeis.h"
#include "bindings/ContasCorrentes.h"
#include "support/StructuralSchema.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

namespace audesp::test {
namespace {

// Throws on a folder or file that cannot be written, so a test does not go on with a partial set.
void writeSchemas(const QString& folder, const xml::DocumentDecl& document, const QString& suffix,
                  const QString& name) {
    const QDir dir(QDir(folder).filePath(QString::fromLatin1(document.schemaFolder)));
    if (!dir.mkpath(QStringLiteral(".")))
        throw std::runtime_error("cannot create " + dir.path().toStdString());
    const QList<xml::test::SchemaFile> files = xml::test::structuralSchemas(document, suffix);
    // The first file takes the bare name and the rest a number: for "A", index 0 gives A.XSD and
    // index 2 gives A_2.XSD.
    const auto fileName = [&](int i) {
        return i == 0 ? name + QStringLiteral(".XSD") : QStringLiteral("%1_%2.XSD").arg(name).arg(i);
    };
    for (int i = 0; i < files.size(); ++i) {
        QByteArray text = files.at(i).text;
        // Any file may refer to any other, so every generated name is looked for in each text. The
        // closing quote in the pattern keeps schema1.xsd from matching a longer name.
        for (int j = 0; j < files.size(); ++j)
            text.replace(QStringLiteral("schemaLocation=\"schema%1.xsd\"").arg(j).toUtf8(),
                         QStringLiteral("schemaLocation=\"%1\"").arg(fileName(j)).toUtf8());
        QFile out(dir.filePath(fileName(i)));
        if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size())
            throw std::runtime_error("cannot write " + out.fileName().toStdString());
    }
}

} // namespace

void layOutStandInSchemas(const QString& folder, const NomesXsd& nomes) {
    writeSchemas(folder, xml::cadastroscontabeis2014::kCadastrosContabeis, {},
                 nomes[Xsd::XSD_CADASTROSCONTABEIS]);
    struct Period {
        const char* suffix;
        Xsd contabeis;
        Xsd correntes;
    };
    const Period periods[] = {
        {"", Xsd::XSD_CONTASCONTABEIS, Xsd::XSD_CONTASCORRENTES},
        {"_13", Xsd::XSD_CONTASCONTABEIS_13, Xsd::XSD_CONTASCORRENTES_13},
        {"_14", Xsd::XSD_CONTASCONTABEIS_14, Xsd::XSD_CONTASCORRENTES_14},
    };
    for (const Period& p : periods) {
        const QString suffix = QString::fromLatin1(p.suffix);
        writeSchemas(folder, xml::contascontabeis::kBalanceteContabilGeral, suffix, nomes[p.contabeis]);
        writeSchemas(folder, xml::contascorrentes::kDetalheMovimentoMensal, suffix, nomes[p.correntes]);
    }
}

} // namespace audesp::test
