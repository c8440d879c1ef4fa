/*
 * Works out which entities a run covers and under which court code, as blocks the statement
 * queries can filter by. entityBlocks() reads TABEMPRESA, main entity first, and turns its rows
 * into blocks; each block's filter() narrows a query to its own entities, and packageCondition()
 * joins those filters into one test for the whole package. In a joint package an entity without a
 * court code gets a block only if uncodedWithRows() finds it, the same search the error text is
 * made from. Nothing is kept between calls.
 */
#include "annual/EntityScope.h"

#include "core/db/FbAttachment.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"

#include <map>
#include <set>

namespace audesp::annual {

namespace {

struct EntityRow {
    int empresa = 0;
    QString nome;
    int codaudesp = 0; // 0: none
};

// The main entity first, then by company code: the order of every list here.
const Sql kMainFirst(" ORDER BY CASE WHEN EMPRESA = (SELECT CADCLI.EMPRESA FROM CADCLI) THEN 0 ELSE 1 END, "
                     "EMPRESA");

// `where` is empty or a whole clause with its leading space, as it goes between the table name and
// the ORDER BY. A NULL court code is read as 0, so callers test one value for both.
std::vector<EntityRow> entities(FbAttachment& db, const Sql& where) {
    FbTransaction tr = db.beginRead();
    FbStatement st(tr, "SELECT EMPRESA, NOME, CODAUDESP FROM TABEMPRESA" + where + kMainFirst);
    FbResultSet rs = st.open();
    std::vector<EntityRow> out;
    while (rs.next())
        out.push_back({rs.asInt(0), rs.asString(1).trimmed(), rs.isNull(2) ? 0 : rs.asInt(2)});
    rs.close();
    tr.commit();
    return out;
}

// Sums by company even when the entity has a court code: without grouping, two companies of court
// code 500 give two blocks, both with EntidadeCtb 500.
EntityBlock alone(const EntityRow& e, const QString& prefix) {
    return {e.codaudesp, prefix + e.nome, {EntityScope::By::Company, e.empresa}};
}

QString joinedNames(const std::vector<const EntityRow*>& rows) {
    QStringList names;
    for (const EntityRow* row : rows)
        names << row->nome;
    return names.join(QStringLiteral(" e "));
}

const QString kEntidade = QStringLiteral("Entidade: ");

} // namespace

// Has to begin with AND: it is appended straight after another condition, in the budget counts as
// in packageCondition(), which puts 1 = 1 there for it.
Sql EntityScope::filter() const {
    if (by == By::CourtCode)
        return Sql(" AND TABEMPRESA.CODAUDESP = ? ", std::int32_t(code));
    return Sql(" AND TABEMPRESA.EMPRESA = ? ", std::int32_t(code));
}

namespace {

// The entities without a court code that some row of the year names (budget, bank accounts,
// journal), or `chosen`: code and name.
std::vector<std::pair<int, QString>> uncodedWithRows(FbAttachment& db, const QString& chosen) {
    FbTransaction tr = db.beginRead();
    // `chosen` is compared as text, so a code that is not a number matches nothing instead of
    // failing in a conversion; '9' finds company 9, '09' does not.
    FbStatement st(
        tr,
        Sql("SELECT E.EMPRESA, E.NOME FROM TABEMPRESA E WHERE COALESCE(E.CODAUDESP, 0) = 0 AND (E.EMPRESA "
            "IN (SELECT EMPRESA FROM DESORC) OR E.EMPRESA IN (SELECT EMPRESA FROM DESDIS) OR E.EMPRESA IN "
            "(SELECT EMPRESA FROM DESCON) OR E.EMPRESA IN (SELECT EMPRESA FROM RECORC) OR E.EMPRESA IN "
            "(SELECT EMPRESA FROM RECDIS) OR EXISTS (SELECT 1 FROM CONDIA_TCE C WHERE C.UG = E.EMPRESA) "
            "OR CAST(E.EMPRESA AS VARCHAR(20)) = ?) ORDER BY E.EMPRESA",
            chosen.trimmed()));
    FbResultSet rs = st.open();
    std::vector<std::pair<int, QString>> out;
    while (rs.next())
        out.emplace_back(rs.asInt(0), rs.asString(1).trimmed());
    rs.close();
    tr.commit();
    return out;
}

} // namespace

QStringList entitiesWithoutCourtCode(FbAttachment& db, const QString& chosen) {
    QStringList out;
    for (const auto& [code, name] : uncodedWithRows(db, chosen))
        out << QString::number(code) + QStringLiteral(" - ") + name;
    return out;
}

QString semCodigoAudesp(const QStringList& entities) {
    return QStringLiteral("Existem empresas sem especificação do codigo audesp fornecido pelo TCE (") +
           entities.join(QStringLiteral(", ")) +
           QStringLiteral(
               "). Entre na opção \"Configurações Iniciais\" e informe o codigo Audesp de cada uma "
               "das entidades existentes!");
}

// Starting from 1 = 0 lets every block be added with OR and makes an empty list match no entity.
// For court code 500 and company 9 it reads (1 = 0 OR (1 = 1 AND CODAUDESP = 500) OR (1 = 1 AND
// EMPRESA = 9)), with both numbers bound.
Sql packageCondition(const std::vector<EntityBlock>& blocks) {
    Sql out(" (1 = 0");
    for (const EntityBlock& block : blocks)
        out += Sql(" OR (1 = 1") + block.scope.filter() + Sql(")");
    return out + Sql(") ");
}

std::vector<EntityBlock> entityBlocks(FbAttachment& db, const AnnualContext& c) {
    std::vector<EntityBlock> blocks;
    if (c.pacote == Pacote::Isolado) {
        // toInt() gives 0 for a blank or non-numeric code, which leads to the block of the single
        // entity below.
        const int courtCode = c.CODAUDESP.trimmed().toInt();
        if (c.GERA_CODIGO_AUDESP && courtCode != 0) {
            const std::vector<EntityRow> rows =
                entities(db, Sql(" WHERE CODAUDESP = ?", std::int32_t(courtCode)));
            std::vector<const EntityRow*> all;
            for (const EntityRow& row : rows)
                all.push_back(&row);
            blocks.push_back({courtCode,
                              QStringLiteral("Entidade(s): ") + joinedNames(all),
                              {EntityScope::By::CourtCode, courtCode}});
            return blocks;
        }
        for (const EntityRow& row : entities(db, Sql(" WHERE EMPRESA = ?", c.ENTIDADE.trimmed())))
            blocks.push_back(alone(row, kEntidade));
        return blocks;
    }
    // An entity without a court code that no row of the year names has nothing to state: no block
    // coded 0 goes out for it. One with rows is told as an error before the run records anything.
    std::set<int> uncoded;
    for (const auto& [code, name] : uncodedWithRows(db, QString()))
        uncoded.insert(code);
    std::vector<EntityRow> rows = entities(db, Sql());
    std::erase_if(rows,
                  [&](const EntityRow& row) { return row.codaudesp == 0 && !uncoded.contains(row.empresa); });
    if (!c.GERA_CODIGO_AUDESP) {
        for (const EntityRow& row : rows)
            blocks.push_back(alone(row, kEntidade));
        return blocks;
    }
    // One block per court code, in the order of its first entity; the entities without one alone.
    std::vector<std::vector<const EntityRow*>> groups;
    // Court code to index in `groups`. With companies 1 (500), 2 (no code), 3 (500) and 4 (700): 1
    // opens group 0, 2 takes group 1 alone, 3 finds 500 at index 0 and joins 1, 4 opens group 2.
    // The groups point into `rows`, which must not change size from here on.
    std::map<int, std::size_t> groupOf;
    for (const EntityRow& row : rows) {
        if (row.codaudesp == 0) {
            groups.push_back({&row});
            continue;
        }
        const auto [it, added] = groupOf.try_emplace(row.codaudesp, groups.size());
        if (added)
            groups.emplace_back();
        groups[it->second].push_back(&row);
    }
    for (const auto& group : groups) {
        const EntityRow& first = *group.front();
        if (first.codaudesp == 0)
            blocks.push_back(alone(first, kEntidade));
        else
            blocks.push_back({first.codaudesp,
                              kEntidade + joinedNames(group),
                              {EntityScope::By::CourtCode, first.codaudesp}});
    }
    return blocks;
}

// A nonzero c.TCE wins over everything else. In the last step the main entity sorts first, so
// front() is its row when it is selected, and that row's court code is returned as it stands, 0
// included.
int headerEntity(FbAttachment& db, const AnnualContext& c) {
    if (c.TCE != 0)
        return c.TCE;
    if (c.GERA_CODIGO_AUDESP && !c.CODAUDESP.trimmed().isEmpty())
        return c.CODAUDESP.trimmed().toInt();
    const std::vector<EntityRow> rows =
        c.pacote == Pacote::Conjunto
            ? entities(db, Sql(" WHERE EMPRESA = (SELECT CADCLI.EMPRESA FROM CADCLI) OR TIPO = 1 OR "
                               "GERA_AUDESP = 'S'"))
            : entities(db, Sql(" WHERE EMPRESA = ?", c.ENTIDADE.trimmed()));
    return rows.empty() ? 0 : rows.front().codaudesp;
}

} // namespace audesp::annual
