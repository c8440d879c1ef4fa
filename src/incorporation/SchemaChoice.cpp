/*
 * Picks the schema folder and base name for a file by searching a small table of rules. The file
 * type and the ending of the root's name select the row, then the mode decides whether the name
 * comes from the given layout names or is built from the year before.
 */
#include "incorporation/SchemaChoice.h"

namespace audesp::incorporation {
namespace {

struct SchemaRule {
    TipoArquivo tipo;
    const char* rootSuffix;
    const char* folder;
    Xsd name;
    const char* previousExerciseBase; // followed by the year before and "_A"; null: as `name`
};

// The two rows with a null base keep the layout's name in both modes. A new ending needs a row
// here and a test in schemaFor().
constexpr SchemaRule kSchemaRules[] = {
    {TipoArquivo::CadastrosContabeis, "", "cadcontabeis", Xsd::XSD_CADASTROSCONTABEIS, nullptr},
    {TipoArquivo::ContasContabeis, "", "dadoscontabeis", Xsd::XSD_CONTASCONTABEIS, nullptr},
    {TipoArquivo::ContasContabeis, "_13", "dadoscontabeis", Xsd::XSD_CONTASCONTABEIS_13,
     "AUDESP_CONTASCONTABEIS_13_"},
    {TipoArquivo::ContasContabeis, "_14", "dadoscontabeis", Xsd::XSD_CONTASCONTABEIS_14,
     "AUDESP_CONTASCONTABEIS_14_"},
    {TipoArquivo::ContasCorrentes, "", "dadoscontabeis", Xsd::XSD_CONTASCORRENTES, "AUDESP_CONTASCORRENTES_"},
    {TipoArquivo::ContasCorrentes, "_13", "dadoscontabeis", Xsd::XSD_CONTASCORRENTES_13,
     "AUDESP_CONTASCORRENTES_13_"},
    {TipoArquivo::ContasCorrentes, "_14", "dadoscontabeis", Xsd::XSD_CONTASCORRENTES_14,
     "AUDESP_CONTASCORRENTES_14_"},
};

} // namespace

SchemaFile schemaFor(TipoArquivo tipo, const QString& root, const NomesXsd& nomes, bool exercicioAnterior,
                     int exercicio) {
    QString suffix;
    // Registers have only a plain row, so their root's ending is ignored; otherwise "_13" would
    // match nothing.
    if (tipo != TipoArquivo::CadastrosContabeis &&
        (root.endsWith(QLatin1String("_13")) || root.endsWith(QLatin1String("_14"))))
        suffix = root.right(3);
    for (const SchemaRule& rule : kSchemaRules) {
        if (rule.tipo != tipo || suffix != QLatin1String(rule.rootSuffix))
            continue;
        // For a trial balance whose root ends in "_13", exercise 2024 in previous-exercise mode
        // gives "AUDESP_CONTASCONTABEIS_13_2023_A".
        const QString name = exercicioAnterior && rule.previousExerciseBase
                                 ? QLatin1String(rule.previousExerciseBase) + QString::number(exercicio - 1) +
                                       QStringLiteral("_A")
                                 : nomes[rule.name];
        return {QString::fromLatin1(rule.folder), name};
    }
    return {}; // every type has its plain row
}

} // namespace audesp::incorporation
