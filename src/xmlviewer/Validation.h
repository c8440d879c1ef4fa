#pragma once

#include "core/app/DataModule.h"
#include "core/app/UserInteraction.h"
#include "core/xml/SchemaValidator.h"
#include "xmlviewer/XmlIndex.h"

#include <QString>

#include <optional>

// Validation of the file open in the viewer against the court's schema of its kind, taken from
// the installation of the court's collector program.
namespace audesp::xmlviewer {

struct ViewerSettings {
    QString iniFolder;    // where AUDESP.INI is read and written
    QString anoExercicio; // names the collector keys FILEPRODUCAO<year> and FILE<year>
    NomesXsd nomesXsd;    // of the layout year
};

// `relative` under `base`, each part matched in any case (an exact match first); empty when a part
// is missing.
QString findPathIgnoringCase(const QString& base, const QStringList& relative);

// The collector folder, ending with '/': FILEPRODUCAO<year>, else FILE<year>, of section PATH
// of AUDESP.INI, when it holds cfg/Parametros/xsd. Otherwise the user is asked for the folder,
// which is written to FILE<year>. Empty without AUDESP.INI or when the user cancels.
QString RETORNA_CAMINHO_AUDESP(const ViewerSettings& settings, UserInteraction& ui);

// A row of the schema table: what the upper-cased schema reference contains, the folder of the
// collector's schema package and the schema's name.
struct SchemaKind {
    const char* contains;
    const char* folder;
    Xsd name;
};
// The first row that matches the reference; nullopt when none does.
std::optional<SchemaKind> schemaKindOf(const QString& schemaReference);
// A document that names no schema: the row of the court document its root is, in the court's
// namespace; nullopt for any other root.
std::optional<SchemaKind> schemaKindOfRoot(const QString& rootName, const QString& rootNamespace);
// The row's schema file in the collector folder, path parts matched in any case; when a part
// is missing, the path as it would be, which does not exist (relative without a folder).
QString schemaFileOf(const QString& collector, const SchemaKind& kind, const NomesXsd& nomes);

enum class Validated { Valid, Invalid, NotValidated, Cancelled };
struct ValidationOutcome {
    Validated result;
    std::optional<xml::XmlProblem> problem; // where the caret goes when invalid
};

inline constexpr char kNotValidated[] = "Arquivo não validado: nenhum schema foi aplicado!";

// Validates the open file against the table's schema from `collector` (a schema named by the
// document is never used; a court document that names none is taken by its root), asking for the schema file
// when it is missing. Streams the file on a worker through `ui`. Every outcome but a cancel has told the
// user.
ValidationOutcome validateOpenFile(const XmlIndex& index, const QString& collector,
                                   const ViewerSettings& settings, xml::SchemaValidator& validator,
                                   UserInteraction& ui);

} // namespace audesp::xmlviewer
