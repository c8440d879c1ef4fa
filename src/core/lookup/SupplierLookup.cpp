/*
 * Searches the suppliers of DESFOR by one of four fields and remembers the last chosen field in an
 * ini file. search() has statement() build the select and opens the dataset on it. readOption()
 * and writeOption() both pass the stored text through optionOf(), so a missing or odd value counts
 * as the first option in both.
 */
#include "core/lookup/SupplierLookup.h"

#include "core/data/ClientDataSetFb.h"
#include "core/lookup/LookupSql.h"
#include "core/settings/IniFile.h"
#include "core/settings/SuiteFolders.h"
#include "core/text/Utils.h"

namespace audesp {

namespace {
const QString Section = QStringLiteral("FrmPesqFornecedor");
const QString Key = QStringLiteral("OPC");
} // namespace

SupplierLookup::SupplierLookup(FbAttachment& db) : m_db(db) {}

const std::vector<LookupColumn>& SupplierLookup::columns() {
    static const std::vector<LookupColumn> list{
        {QStringLiteral("CODIGO"), QString::fromUtf8("Código"), {}},
        {QStringLiteral("NOME"), QString::fromUtf8("Razão Social"), {}},
        {QStringLiteral("NOME_FANTASIA"), QStringLiteral("Nome Fantasia"), {}},
        {QStringLiteral("INSMF"), QStringLiteral("Documento"), {}},
        {QStringLiteral("CIDADE"), QStringLiteral("Cidade"), {}},
    };
    return list;
}

Sql SupplierLookup::statement(Option option, Match match, const QString& text) {
    Sql where;
    // Text made only of blanks leaves `where` empty, so the statement lists every supplier.
    if (!text.trimmed().isEmpty()) {
        // "Contém" with the text "silva" gives "%silva%", "Começa" gives "silva%".
        const QString prefix = match == Match::Contem ? QStringLiteral("%") : QString();
        switch (option) {
        // `match` has no effect here: the code is compared whole under both filters.
        case Option::Codigo:
            // The code as typed, without wildcards.
            where = likePattern("CAST(CODIF AS VARCHAR(11))", escapeLike(text));
            break;
        // Column and typed text are both folded, so that the two sides compare in the same form;
        // the text is escaped after folding, and the wildcards are added last.
        case Option::RazaoSocial:
            where = likePattern(foldedColumn("NOME"),
                                prefix + escapeLike(foldedForSearch(text)) + QLatin1Char('%'));
            break;
        case Option::NomeFantasia:
            where = likePattern(foldedColumn("NOM_FANT"),
                                prefix + escapeLike(foldedForSearch(text)) + QLatin1Char('%'));
            break;
        case Option::CnpjCpf:
            where = likePattern("INSMF", prefix + escapeLike(text) + QLatin1Char('%'));
            break;
        }
        where = "WHERE " + where;
    }
    return "select Codif as Codigo, nome as Nome, nom_fant as nome_fantasia, cepci as Cidade, INSMF "
           "from Desfor " +
           where + " order by Nome ascending";
}

void SupplierLookup::search(Option option, Match match, const QString& text) {
    openQuery(m_dataSet, m_db, statement(option, match, text));
}

namespace {

// The option a stored value names; the first for one that names none (or none stored).
SupplierLookup::Option optionOf(const QString& stored) {
    bool ok = false;
    const int index = stored.trimmed().toInt(&ok);
    // Checked before the cast, since an index outside 0 to 3 would make an Option that no case of
    // statement() handles.
    if (!ok || index < 0 || index > 3)
        return SupplierLookup::Option::Codigo;
    return static_cast<SupplierLookup::Option>(index);
}

} // namespace

SupplierLookup::Option SupplierLookup::readOption(const QString& path) {
    return optionOf(IniFile::read(path, Section, Key));
}

void SupplierLookup::writeOption(const QString& path, Option option) {
    // The option the file gives, its default included, is no change: nothing is written for it, so
    // that a read-only installation or a missing file is left as it is.
    IniFile::update(path, [&](IniFile& ini) {
        // A stored "7" reads as Codigo, so writing Codigo leaves the "7" in place, while writing
        // NomeFantasia replaces it with "2".
        if (optionOf(ini.value(Section, Key)) != option)
            ini.setValue(Section, Key, QString::number(static_cast<int>(option)));
    });
}

QString SupplierLookup::iniPath() {
    return findFileIgnoringCase(programFolder(), QStringLiteral("Fornec.ini"));
}

} // namespace audesp
