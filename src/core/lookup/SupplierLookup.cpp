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
    if (!text.trimmed().isEmpty()) {
        const QString prefix = match == Match::Contem ? QStringLiteral("%") : QString();
        switch (option) {
        case Option::Codigo:
            // The code as typed, without wildcards.
            where = likePattern("CAST(CODIF AS VARCHAR(11))", escapeLike(text));
            break;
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

SupplierLookup::Option SupplierLookup::readOption(const QString& path) {
    bool ok = false;
    const int index = IniFile::read(path, Section, Key).trimmed().toInt(&ok);
    if (!ok || index < 0 || index > 3)
        return Option::Codigo;
    return static_cast<Option>(index);
}

void SupplierLookup::writeOption(const QString& path, Option option) {
    IniFile::write(path, Section, Key, QString::number(static_cast<int>(option)));
}

QString SupplierLookup::iniPath() {
    return findFileIgnoringCase(programFolder(), QStringLiteral("Fornec.ini"));
}

} // namespace audesp
