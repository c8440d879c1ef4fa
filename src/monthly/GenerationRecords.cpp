#include "monthly/GenerationRecords.h"

#include "core/data/UnitOfWork.h"
#include "core/db/DbError.h"
#include "core/db/FbAttachment.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"
#include "generation/Queries.h"
#include "generation/RunContext.h"

#include <QStringList>

#include <algorithm>

namespace audesp::monthly {

QString documentKindText(DocumentKind kind) {
    switch (kind) {
    case DocumentKind::Cadastro:
        return QStringLiteral("CADASTRO");
    case DocumentKind::Contabil:
        return QStringLiteral("CONTABIL");
    case DocumentKind::Corrente:
        return QStringLiteral("CORRENTE");
    case DocumentKind::Concilia:
        break;
    }
    return QStringLiteral("CONCILIA");
}

namespace {

QStringList recordedEntities(FbTransaction& tr, const generation::RunContext& context) {
    if (!context.geraCodigoAudesp)
        return {context.entity()};
    FbStatement select(tr, "SELECT EMPRESA FROM TABEMPRESA WHERE CODAUDESP = ? ORDER BY EMPRESA");
    select.setValue(0, generation::query::textOrNull(context.codAudesp));
    FbResultSet rs = select.open();
    QStringList out;
    while (rs.next())
        out << rs.asString(0);
    return out;
}

} // namespace

bool recordGeneratedDocuments(FbAttachment& db, const generation::RunContext& context,
                              const std::vector<DocumentKind>& kinds,
                              const std::vector<DocumentKind>& renewed) {
    if (kinds.empty())
        return true;
    try {
        UnitOfWork unit(presentWrite, db);
        FbTransaction& tr = unit.transaction();
        const QStringList entities = recordedEntities(tr, context);
        FbStatement exists(tr, "SELECT COUNT(*) FROM DESCRITOR WHERE ENTIDADE_DURV = ? AND MES = ? "
                               "AND EXERC = ? AND TIPO = ?");
        FbStatement insert(tr, "INSERT INTO DESCRITOR (ENTIDADE_DURV, MES, EXERC, TIPO) "
                               "VALUES (?, ?, ?, ?)");
        FbStatement remove(tr, "DELETE FROM DESCRITOR WHERE ENTIDADE_DURV = ? AND MES = ? AND EXERC = ? "
                               "AND TIPO = ?");
        for (const DocumentKind kind : kinds) {
            const bool renew = std::find(renewed.begin(), renewed.end(), kind) != renewed.end();
            for (const QString& entity : entities) {
                for (FbStatement* st : {&exists, &insert, &remove}) {
                    st->set(0, entity);
                    st->set(1, context.mm());
                    st->set(2, context.ano);
                    st->set(3, documentKindText(kind));
                }
                if (renew)
                    remove.execute();
                FbResultSet rs = exists.open();
                const bool found = rs.next() && rs.asInt(0) > 0;
                rs.close();
                if (!found)
                    insert.execute();
            }
        }
        return unit.finish();
    } catch (const DbError&) {
        return false;
    }
}

} // namespace audesp::monthly
