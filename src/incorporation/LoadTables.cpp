/*
 * Constant tables tie the row declarations of three kinds of XML file to the database tables that
 * hold them and to the captions that go with them. fileType picks a kind's entry by its enum
 * value, and recordKind finds the table for a row declaration inside that entry. APAGA_TABELA
 * works from the same entries to delete one entity's month for one kind. It runs every statement
 * in the caller's transaction and never commits, so its deletions stand or fall with the rest of
 * that unit of work. Rows that hang from a register must go before the register's own rows,
 * because they are found through them.
 */
#include "incorporation/LoadTables.h"

#include "bindings/BalanceteContabil.h"
#include "bindings/CadastrosContabeis.h"
#include "bindings/ContasCorrentes.h"
#include "core/db/FbResultSet.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"

namespace audesp::incorporation {
namespace {

namespace cad = xml::cadastroscontabeis2014;
namespace bcg = xml::contascontabeis;
namespace ccr = xml::contascorrentes;

// Each entry holds the accessor function, not its result, so no binding is called until recordKind
// runs. The list serves both lookup and deletion: a table added here is also emptied by
// APAGA_TABELA, and so needs the columns ENTIDADE_DURV, MES and EXERC.
constexpr RecordKind kRegisters[] = {
    {&cad::TXMLListaCadastros_t::CodigoAplicacaoRow, "ADP_CAD_APLICACAO", "Código de Aplicação..."},
    {&cad::TXMLListaCadastros_t::DomicilioBancarioRow, "ADP_CAD_BANCARIO", "Domicilio Bancario..."},
    {&cad::TXMLListaCadastros_t::CredorFornecedorDevedorRow, "ADP_CAD_FORNECEDOR", "Credor/Fornecedor..."},
    {&cad::TXMLListaCadastros_t::InscricaoGenericaRow, "ADP_CAD_GENERICA", "Inscrição Genérica..."},
    {&cad::TXMLListaCadastros_t::HistoricoEmpenhoRow, "ADP_CAD_HISTORICO", "Histórico do Empenho..."},
    {&cad::TXMLListaCadastros_t::ContratoInicialRow, "ADP_CAD_CONTRATOINICIAL", "Contrato Inicial..."},
    {&cad::TXMLListaCadastros_t::ConvenioInicialRow, "ADP_CAD_CONVENIOINICIAL", "Convênio Inicial..."},
    {&cad::TXMLListaCadastros_t::TermosAditivosContratoRow, "ADP_CAD_ADCONTRATO", "Aditivo Contrato..."},
    {&cad::TXMLListaCadastros_t::TermosAditivosConvenioRow, "ADP_CAD_ADCONVENIO", "Aditivo Convênio..."},
};

// Serves recordKind only. The deletion names CONPLA_TCE_MES itself, so a change of table here must
// be made there too.
constexpr RecordKind kTrialBalance[] = {
    {&bcg::TXMLBalanceteContabilGeral_t::MovimentoMensalRow, "CONPLA_TCE_MES", "Movimento Mensal..."},
};

// In the order the deletion empties them.
using L = ccr::TXMLListaContasCorrentes_t;
// The deletion filters each of these tables on ENTIDADE_DURV, MES and EXERC, so a new entry must
// have all three columns.
constexpr RecordKind kCurrentAccounts[] = {
    {&L::DisponibilidadeFinanceiraRow, "ADP_CCR_DISPONIBILIDADE", "Disponib. Financeira..."},
    {&L::DomicilioBancarioRow, "ADP_CCR_BANCARIO", ""},
    {&L::CredorFornecedorRow, "ADP_CCR_FORNECEDOR", "Credor/Fornecedor..."},
    {&L::IdentificadorReceitasRow, "ADP_CCR_IDENTRECEITA", "Identif. Receitas..."},
    {&L::ReceitaArrecadarRow, "ADP_CCR_ARRECRECEITA", "Receita Arrecadar..."},
    {&L::PrevisaoReceitaOrcamentariaRow, "ADP_CCR_PREVRECORC", "Prev. Rec. Orçamentária..."},
    {&L::DotacaoOrcamentariaRow, "ADP_CCR_DOTACAOORC", "Dotação Orçamentária..."},
    {&L::EmissaoEmpenhoRow, "ADP_CCR_EMISSAOEMPENHO", "Emissão de Empenho..."},
    {&L::ReforcoEmpenhoRow, "ADP_CCR_REFORCOEMPENHO", "Reforço do Empenho..."},
    {&L::AnulacaoEmpenhoRow, "ADP_CCR_ANULACAOEMPENHO", "Anulação do Empenho..."},
    {&L::AlteracaoDotacaoOrcamentariaRow, "ADP_CCR_ALTERACAODOTACAO", "Alteração de Dotação..."},
    {&L::CronogramaDesembolsoMensalRow, "ADP_CCR_CRODES", "Cron.Desembolso Mensal..."},
    {&L::VencimentoEmpenhoRow, "ADP_CCR_VENCIMENTOEMPENHO", "Vencimento de Empenho..."},
    {&L::InscricaoRPNaoProcessadoRow, "ADP_CCR_RPNPROCESSADO", "Restos à Pagar..."},
    {&L::PagamentoEmpenhoRow, "ADP_CCR_PAGEMPENHO", "Pagamento de Empenho..."},
    {&L::CancelamentoRPRow, "ADP_CCR_CANCELRP", "Cancelamento de Restos à Pagar..."},
    {&L::ConcessaoAdiantamentosRow, "ADP_CCR_CONCADIANTAMENTO", "Concessão de Adiantamentos..."},
    {&L::UtilizadoAdiantamentosRow, "ADP_CCR_UTILADIANTAMENTO", "Utiliz.Adiantamento..."},
    {&L::DevolucaoAdiantamentosRow, "ADP_CCR_DEVOLADIANTAMENTO", "Devolução de Adiantamento..."},
    {&L::ContratosRow, "ADP_CCR_CONTRATOS", "Contratos..."},
    {&L::DotacaoUtilizadaRow, "ADP_CCR_DOTACAOUTILIZADA", "Dotação Utilizada..."},
    {&L::EmpenhoEmitidoRow, "ADP_CCR_EMPENHOEMITIDO", "Empenho Emitido..."},
    {&L::LiquidacaoEmpenhoRow, "ADP_CCR_LIQUIDACAOEMPENHO", "Liquidação Empenho..."},
    {&L::OrgaoRecebedorRow, "ADP_CCR_ORGAORECEBEDOR", "Orgão Recebedor..."},
    {&L::TransferenciaPrevidenciariaRow, "ADP_CCR_TRANSFPREVIDENC", "Transf. Previdênciaria..."},
    {&L::CronogramaTransferenciasFinanceirasRow, "ADP_CCR_CROTRANFIN", "Cron. Transf. Financeira..."},
    {&L::CronogramaTransferenciasPrevidenciariasRow, "ADP_CCR_CROTRANPREV",
     "Cron. Transf. Previdênciaria..."},
    {&L::ArrecadacaoDiariaRow, "ADP_CCR_ARRECADACAODIARIA", "Arrecadação Diária..."},
    {&L::ConcessaoConveniosRow, "ADP_CCR_CONCESSAOCONVENIO", "Concessão Convênios..."},
    {&L::RecebimentoConveniosRow, "ADP_CCR_RECEBCONVENIO", "Recebimento Convênios..."},
    {&L::QuitacaoConveniosRow, "ADP_CCR_QUITACAOCONVENIO", "Quitação Convênios..."},
    {&L::PreEmpenhoRow, "ADP_CCR_PREEMPENHO", "Pré-Empenho..."},
    {&L::OrgaoConcessorRow, "ADP_CCR_ORGAOCONCESSOR", "Orgão Concessor..."},
    {&L::AntecipacaoReceitaOrcamentariaRow, "ADP_CCR_ANTECRECEITA", "Antec.Rec.Orçamentária..."},
};

// fileType uses the enum's numeric value as the index, so the entries must stay in the order of
// TipoArquivo. Two accessors can be null and must be tested before a call: the registers entry has
// no month element, and the trial balance has no list element because its MovimentoMensal rows are
// declared on the same type as its descriptor.
const FileType kFileTypes[] = {
    {TipoArquivo::CadastrosContabeis, &cad::kCadastrosContabeis, "CADASTRO", "Meses Carregados (Cadastros)",
     &cad::TXMLCadastrosContabeis_t::DescritorRow, &cad::TXMLDescritor_t_gen::AnoExercicioRow, nullptr,
     &cad::TXMLDescritor_t_gen::TipoDocumentoRow, &cad::TXMLDescritor_t_gen::EntidadeRow,
     &cad::TXMLCadastrosContabeis_t::ListaCadastrosRow, kRegisters},
    {TipoArquivo::ContasContabeis, &bcg::kBalanceteContabilGeral, "CONTABIL",
     "Meses Carregados (Conta-Contábil)", &bcg::TXMLBalanceteContabilGeral_t::DescritorRow,
     &bcg::TXMLDescritorContabil_t::AnoExercicioRow, &bcg::TXMLDescritorContabil_t::MesExercicioRow,
     &bcg::TXMLDescritorContabil_t::TipoDocumentoRow, &bcg::TXMLDescritorContabil_t::EntidadeRow, nullptr,
     kTrialBalance},
    {TipoArquivo::ContasCorrentes, &ccr::kDetalheMovimentoMensal, "CORRENTE",
     "Meses Carregados (Conta-Corrente)", &ccr::TXMLDetalheMovimentoMensal_t::DescritorRow,
     &ccr::TXMLDescritor_t_gen::AnoExercicioRow, &ccr::TXMLDescritorContabil_t_gen::MesExercicioRow,
     &ccr::TXMLDescritor_t_gen::TipoDocumentoRow, &ccr::TXMLDescritor_t_gen::EntidadeRow,
     &ccr::TXMLDetalheMovimentoMensal_t::ContasCorrentesRow, kCurrentAccounts},
};

std::uint64_t run(FbTransaction& tr, const Sql& sql) {
    return FbStatement(tr, sql).execute();
}

// Tables whose rows hang from a register's row by its CODIGO (a creditor's bank accounts): the
// program's own, so a database that lacks one holds none of its rows.
struct DependentTable {
    Sql::Literal parent;
    Sql::Literal table;
    // The column of the dependent table that holds the parent's CODIGO.
    Sql::Literal parentColumn;
};
constexpr DependentTable kRegisterDependents[] = {
    {"ADP_CAD_FORNECEDOR", "ADP_CAD_FORNECEDOR_CONTA", "FORNECEDOR"},
};

// Firebird stores unquoted identifiers in upper case, so the name must be written that way here to
// be found.
bool tableExists(FbTransaction& tr, Sql::Literal table) {
    FbStatement st(
        tr, Sql("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?", QString::fromUtf8(table.text())));
    FbResultSet rs = st.open();
    const bool found = rs.next();
    rs.close();
    return found;
}

} // namespace

// No range check: the value must be one that has an entry in kFileTypes.
const FileType& fileType(TipoArquivo tipo) {
    return kFileTypes[static_cast<int>(tipo)];
}

// Compares the addresses of the declarations, not their names, so the row must be the very object
// the accessor returns. A null result means the type has no table for that row.
const RecordKind* recordKind(const FileType& type, const xml::ElementDecl& row) {
    for (const RecordKind& kind : type.records)
        if (&kind.row() == &row)
            return &kind;
    return nullptr;
}

// Returns the sum of the counts of all its statements, descriptor and dependent rows included, so
// it is not a count of loaded records alone.
std::uint64_t APAGA_TABELA(FbTransaction& tr, const DeletionScope& scope) {
    std::uint64_t removed = 0;
    const FileType& type = fileType(scope.tipo);
    // The text form pads the month to two digits: 3 becomes "03" and 13 stays "13". The trial
    // balance filters on the plain integer instead.
    const QString mes = QStringLiteral("%1").arg(scope.mes, 2, 10, QLatin1Char('0'));
    const QString ano = QString::number(scope.ano);
    bool numero = false;
    const std::int32_t entidade = scope.entidade.trimmed().toInt(&numero);
    // Thrown before the first DELETE, so an empty or non-numeric entity removes nothing.
    if (!numero)
        throw DbError(QStringLiteral("Entidade inválida: %1").arg(scope.entidade));
    // The entity is bound as text made from the parsed number, so " 0012 " matches rows stored as
    // "12". The other tables are given the integer.
    removed +=
        run(tr, Sql("DELETE FROM DESCRITOR WHERE ENTIDADE_DURV = ? AND MES = ? AND EXERC = ? AND TIPO = ?",
                    QString::number(entidade), mes, ano, QString::fromUtf8(type.descritorTipo.text())));
    // There is no default branch: a new file type would lose only its DESCRITOR rows until it has
    // a case here.
    switch (scope.tipo) {
    case TipoArquivo::CadastrosContabeis:
        for (const DependentTable& dependent : kRegisterDependents) {
            // Firebird refuses to prepare a statement on an unknown table, which would make the
            // whole deletion fail.
            if (!tableExists(tr, dependent.table))
                continue;
            // The parenthesis opened here is closed by the last fragment below. Table and column
            // names are joined into the text because SQL parameters can stand only for values.
            const Sql parents = Sql(" IN (SELECT CODIGO FROM ") + Sql(dependent.parent);
            // The subselect reads the parent rows, so this must run before they are deleted;
            // afterwards it would match nothing and leave the dependents behind. Its EXERC
            // condition covers in one statement what the two deletions below remove separately.
            removed +=
                run(tr, Sql("DELETE FROM ") + Sql(dependent.table) + Sql(" WHERE ") +
                            Sql(dependent.parentColumn) + parents +
                            Sql(" WHERE ENTIDADE_DURV = ? AND MES = ? AND (EXERC = ? OR EXERC IS NULL))",
                                entidade, mes, ano));
        }
        for (const RecordKind& kind : type.records) {
            const Sql table = Sql(kind.table);
            removed +=
                run(tr, Sql("DELETE FROM ") + table +
                            Sql(" WHERE ENTIDADE_DURV = ? AND MES = ? AND EXERC = ?", entidade, mes, ano));
            // Register rows with no exercise go too, whichever year is being deleted, as long as
            // entity and month match.
            removed +=
                run(tr, Sql("DELETE FROM ") + table +
                            Sql(" WHERE ENTIDADE_DURV = ? AND MES = ? AND EXERC IS NULL", entidade, mes));
        }
        break;
    case TipoArquivo::ContasContabeis:
        // The filter has no exercise: the year in the scope does not narrow this deletion.
        removed += run(tr, Sql("DELETE FROM CONPLA_TCE_MES WHERE UG = ? AND MES = ?", entidade,
                               std::int32_t(scope.mes)));
        // For 2014 onwards the entity's rows under MES -888 go as well, whatever month is being
        // deleted; for 2013 and earlier they stay.
        if (scope.ano > 2013)
            removed += run(tr, Sql("DELETE FROM CONPLA_TCE_MES WHERE UG = ? AND MES = -888", entidade));
        break;
    case TipoArquivo::ContasCorrentes:
        // Unlike the registers, rows whose EXERC is null are left in place.
        for (const RecordKind& kind : type.records)
            removed +=
                run(tr, Sql("DELETE FROM ") + Sql(kind.table) +
                            Sql(" WHERE ENTIDADE_DURV = ? AND MES = ? AND EXERC = ?", entidade, mes, ano));
        break;
    }
    return removed;
}

} // namespace audesp::incorporation
