#include "generation/OwnTables.h"

#include "core/app/UserInteraction.h"
#include "core/db/DbError.h"
#include "core/db/FbAttachment.h"
#include "core/db/Sql.h"
#include "generation/Queries.h"

#include <QSet>
#include <QStringList>

namespace audesp::generation {

namespace {

struct OwnTable {
    const char16_t* name;
    Sql::Literal create;
};

// As db/durv_ano.sql declares them.
const OwnTable kOwnTables[] = {
    {u"ADP_GERACAO", "CREATE TABLE ADP_GERACAO (EMPRESA INTEGER NOT NULL, EXERC VARCHAR(4) NOT NULL, MES "
                     "VARCHAR(2) NOT NULL, CONSTRAINT PK_ADP_GERACAO PRIMARY KEY (EMPRESA, EXERC, MES))"},
    {u"ADP_XML_GRAVADO",
     "CREATE TABLE ADP_XML_GRAVADO (ARQUIVO VARCHAR(120) NOT NULL, RESUMO CHAR(64) NOT NULL, ENVIADO CHAR(1) "
     "DEFAULT 'N' NOT NULL, DATA_GRAVACAO TIMESTAMP DEFAULT CURRENT_TIMESTAMP, CONSTRAINT PK_ADP_XML_GRAVADO "
     "PRIMARY KEY (ARQUIVO, RESUMO))"},
    {u"ADP_CONCILIA_ENVIO",
     "CREATE TABLE ADP_CONCILIA_ENVIO (EMPRESA INTEGER NOT NULL, EXERC VARCHAR(4) NOT NULL, MES VARCHAR(2) "
     "NOT NULL, RESUMO CHAR(64) NOT NULL, ARQUIVO VARCHAR(100), DATA_ENVIO TIMESTAMP DEFAULT "
     "CURRENT_TIMESTAMP, CONSTRAINT PK_ADP_CONCILIA_ENVIO PRIMARY KEY (EMPRESA, EXERC, MES, RESUMO))"},
};

// The databases whose user was told in this process.
QSet<QString>& told() {
    static QSet<QString> databases;
    return databases;
}

QString listed(const QStringList& names) {
    if (names.size() == 1)
        return names[0];
    return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" e ") + names.back();
}

} // namespace

void ensureOwnTables(FbAttachment& db, UserInteraction& ui) {
    QStringList created;
    QStringList refused;
    QString cause;
    for (const OwnTable& table : kOwnTables) {
        const QString name = QString::fromUtf16(table.name);
        if (query::tableExists(db, name))
            continue;
        try {
            db.executeImmediate(Sql(table.create));
            created << name;
        } catch (const DbError& e) {
            // Another workstation may have made it meanwhile.
            if (query::tableExists(db, name))
                continue;
            refused << name;
            cause = e.message();
        }
    }
    if ((created.isEmpty() && refused.isEmpty()) || told().contains(db.params().database))
        return;
    told().insert(db.params().database);
    if (!created.isEmpty())
        ui.information(
            QStringLiteral("O banco de dados do exercício não tinha ") +
            (created.size() == 1 ? QStringLiteral("a tabela ") : QStringLiteral("as tabelas ")) +
            listed(created) +
            QStringLiteral(" com que este programa reserva o mês em geração e registra os arquivos "
                           "gravados e enviados: ") +
            (created.size() == 1 ? QStringLiteral("ela foi criada.")
                                 : QStringLiteral("elas foram criadas.")));
    if (!refused.isEmpty())
        ui.warning(
            QStringLiteral("Não foi possível criar no banco de dados do exercício ") +
            (refused.size() == 1 ? QStringLiteral("a tabela ") : QStringLiteral("as tabelas ")) +
            listed(refused) + QStringLiteral(" (") + cause.trimmed() + QStringLiteral("). Sem ") +
            (refused.size() == 1 ? QStringLiteral("ela") : QStringLiteral("elas")) +
            QStringLiteral(", duas estações podem gerar o mesmo mês ao mesmo tempo e um arquivo da pasta "
                           "de saída já enviado pode ser substituído sem cópia. Peça ao administrador do "
                           "banco que as crie (db/durv_ano.sql)."));
}

} // namespace audesp::generation
