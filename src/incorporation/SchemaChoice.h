#pragma once

#include "core/app/DataModule.h"

#include <QString>

// The court's schema each file the loader takes is validated against: chosen by the file type of
// the window, the document's root and the mode, never by what the document names itself.
namespace audesp::incorporation {

// The window's file types, in the order of its list.
enum class TipoArquivo { CadastrosContabeis = 0, ContasContabeis = 1, ContasCorrentes = 2 };

struct SchemaFile {
    QString folder; // sub-folder of the schema folder: "cadcontabeis", "dadoscontabeis"
    QString name;   // base name, without ".XSD"
};

// The schema of a file of type `tipo` whose root element is named `root` ("_13" and "_14" roots
// of the trial balance and the current accounts take their period's schema). In the
// previous-exercise mode the closing periods' and the current accounts' names carry the year
// before `exercicio` instead of the layout year.
SchemaFile schemaFor(TipoArquivo tipo, const QString& root, const NomesXsd& nomes, bool exercicioAnterior,
                     int exercicio);

} // namespace audesp::incorporation
