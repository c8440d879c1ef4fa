#include "incorporation/IncorporationRun.h"

#include "core/app/UserInteraction.h"
#include "core/data/UnitOfWork.h"
#include "core/db/FbAttachment.h"
#include "core/db/FbResultSet.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"
#include "core/text/Utils.h"
#include "core/xml/SafeXml.h"
#include "core/xml/SchemaValidator.h"
#include "generation/MonthHold.h"
#include "generation/Queries.h"
#include "incorporation/DocumentWalk.h"
#include "trialbalance/Chart.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace audesp::incorporation {
namespace {

// The entities each mode loads for: in the previous-exercise mode the main entity and those whose
// documents this system generates, otherwise every entity but the main one.
const Sql::Literal kEntidadesAnterior =
    "SELECT EMPRESA, NOME, INCORPORADO FROM TABEMPRESA WHERE ((TIPO = 1 AND EMPRESA IN (SELECT "
    "CADCLI.EMPRESA "
    "FROM CADCLI)) OR (GERA_AUDESP = 'S') OR (EMPRESA IN (SELECT CADCLI.EMPRESA FROM CADCLI)))";
const Sql::Literal kEntidadesNormal =
    "SELECT EMPRESA, NOME, INCORPORADO FROM TABEMPRESA WHERE TIPO <> 1 AND TIPO IS NOT NULL";

// The first column of the first row, trimmed; nothing when there is no row.
std::optional<QString> firstText(FbAttachment& db, const Sql& select) {
    std::optional<QString> value = generation::query::firstText(db, select);
    if (value)
        value = value->trimmed();
    return value;
}

QString doisDigitos(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// The re-send marks that go with the registers of an entity's month when they are deleted or
// loaded again (the staged rows are replaced, marks and all): a line for the question, empty when
// there are none.
QString marksGoing(FbAttachment& db, TipoArquivo tipo, const QString& entidade, int mes, int ano) {
    if (tipo != TipoArquivo::CadastrosContabeis)
        return {};
    int marks = 0;
    for (const RecordKind& kind : fileType(tipo).records)
        marks +=
            firstText(db, Sql("SELECT COUNT(*) FROM ") + Sql(kind.table) +
                              Sql(" WHERE ENTIDADE_DURV = ? AND MES = ? AND (EXERC = ? OR EXERC IS NULL) "
                                  "AND REENVIO IS NOT NULL",
                                  entidade.trimmed().toInt(), doisDigitos(mes), QString::number(ano)))
                .value_or(QString())
                .toInt();
    if (marks == 0)
        return {};
    return QStringLiteral("\r") +
           (marks == 1 ? QStringLiteral("A marca de reenvio de 1 desses cadastros também será excluída.")
                       : QStringLiteral("As marcas de reenvio de %1 desses cadastros também serão excluídas.")
                             .arg(marks));
}

// A trial balance whose analytic lines do not balance (opening and closing balances summing to
// zero, debits equal to credits) is refused at its load, naming its totals: the joint run would
// otherwise blame the city hall's own journal. Empty when the staged lines balance.
QString unbalancedTrialBalance(FbTransaction& tr, int mes, int ug) {
    // The chart's type by the one rule the trial balance reads it by ('s' is synthetic too).
    FbStatement totals(tr, Sql("SELECT CAST(SUM(M.SALDO_INICIAL) AS NUMERIC(18,2)), "
                               "CAST(SUM(M.DEBIT) AS NUMERIC(18,2)), CAST(SUM(M.CREDI) AS NUMERIC(18,2)), "
                               "CAST(SUM(M.SALDO_FINAL) AS NUMERIC(18,2)) FROM CONPLA_TCE_MES M "
                               "JOIN CONPLA_TCE P ON P.BALCO = M.BALCO "
                               "WHERE M.MES = ? AND M.UG = ? AND NOT ",
                               std::int32_t(mes), std::int32_t(ug)) +
                               trialbalance::syntheticAccount(Sql("P.TIPO")));
    FbResultSet rs = totals.open();
    if (!rs.next())
        return {};
    const auto amount = [&rs](int column) { return rs.isNull(column) ? Decimal() : rs.asDecimal(column); };
    const Decimal inicial = amount(0), debito = amount(1), credito = amount(2), final = amount(3);
    if (inicial.isZero() && final.isZero() && debito == credito)
        return {};
    const auto balance = [](const Decimal& value) {
        return FORMATA_VALOR(value.abs()) +
               (value.isNegative() ? QStringLiteral(" C") : QStringLiteral(" D"));
    };
    return QStringLiteral("O balancete não fecha nas contas analíticas: saldo inicial %1, débitos %2, "
                          "créditos %3, saldo final %4 (os saldos devem somar zero, e os débitos "
                          "igualar os créditos).")
        .arg(balance(inicial), FORMATA_VALOR(debito), FORMATA_VALOR(credito), balance(final));
}

// Runs the clean-up after a run that reached the database, however it ends.
class AfterRun {
public:
    explicit AfterRun(const std::function<void()>& work) : m_work(work) {}
    ~AfterRun() {
        if (m_work)
            m_work();
    }
    AfterRun(const AfterRun&) = delete;
    AfterRun& operator=(const AfterRun&) = delete;

private:
    const std::function<void()>& m_work;
};

// The company code as the marker and staging rows keep it: typed "03" is entity "3".
QString codigoEntidade(const QString& digitado) {
    return QString::number(digitado.trimmed().toInt());
}

} // namespace

QString palavraDoMes(int mes) {
    if (mes == 12)
        return QStringLiteral("ENCERRAMENTO");
    return itensMes().value(mes).replace(QStringLiteral("Ç"), QStringLiteral("C"));
}

bool caminhoDoMes(const QString& caminho, int mes) {
    QString upper = caminho;
    for (QChar& c : upper)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    upper.replace(QStringLiteral("Ç"), QStringLiteral("C")).replace(QStringLiteral("ç"), QStringLiteral("C"));
    const QString palavra = palavraDoMes(mes);
    if (!palavra.isEmpty() && upper.contains(palavra))
        return true;
    // Or the month's number, two digits standing apart in the file's name ("..._03_2016.xml").
    static const QRegularExpression apart(QStringLiteral("[^0-9A-Za-z]+"));
    return mes >= 0 && QFileInfo(caminho).completeBaseName().split(apart).contains(numeroDoMes(mes));
}

QString numeroDoMes(int mes) {
    return QStringLiteral("%1").arg(mes + 1, 2, 10, QLatin1Char('0'));
}

IncorporationRun::IncorporationRun(IncorporationServices services, ModoCarga modo)
    : m_services(std::move(services)), m_modo(modo) {}

QString IncorporationRun::cadcli(const char* column) const {
    const QString name = QString::fromUtf8(column);
    return firstText(m_services.db, Sql("SELECT ") + Sql::identifier(name) + Sql(" FROM CADCLI"))
        .value_or(QString());
}

int IncorporationRun::exercicio() const {
    const int mexer = cadcli("MEXER").toInt();
    return m_modo == ModoCarga::ExercicioAnterior ? mexer - 1 : mexer;
}

int IncorporationRun::empresaPrincipal() const {
    return cadcli("EMPRESA").toInt();
}

Sql IncorporationRun::entityLookup(Operacao operacao) const {
    if (operacao != Operacao::Exclusao || m_modo != ModoCarga::Normal)
        return Sql(m_modo == ModoCarga::ExercicioAnterior ? kEntidadesAnterior : kEntidadesNormal) +
               Sql(" ORDER BY NOME");
    // The deletion offers, beside the registered entities, the codes whose loads of the exercise
    // stay after the register dropped them (entidadeForaDoCadastro), named as the window names them.
    return Sql("SELECT EMPRESA, NOME, INCORPORADO FROM (") + Sql(kEntidadesNormal) +
           Sql(" UNION SELECT DISTINCT CAST(TRIM(D.ENTIDADE_DURV) AS INTEGER), CAST(TRIM(D.ENTIDADE_DURV) || "
               "', que não está mais cadastrada' AS VARCHAR(60)), CAST(NULL AS CHAR(1)) FROM DESCRITOR D "
               "WHERE "
               "D.EXERC = ? AND TRIM(D.ENTIDADE_DURV) SIMILAR TO '[0-9]{1,9}' AND "
               "CAST(TRIM(D.ENTIDADE_DURV) AS INTEGER) <> ? AND NOT EXISTS (SELECT 1 FROM TABEMPRESA E "
               "WHERE E.EMPRESA = CAST(TRIM(D.ENTIDADE_DURV) AS INTEGER))) ORDER BY NOME",
               QString::number(exercicio()), std::int32_t(empresaPrincipal()));
}

std::optional<QString> IncorporationRun::nomeEntidade(const QString& empresa) const {
    bool numero = false;
    const std::int32_t codigo = empresa.trimmed().toInt(&numero);
    if (!numero)
        return std::nullopt;
    const Sql select = Sql("SELECT NOME FROM (") +
                       Sql(m_modo == ModoCarga::ExercicioAnterior ? kEntidadesAnterior : kEntidadesNormal) +
                       Sql(") WHERE EMPRESA = ?", codigo);
    return firstText(m_services.db, select);
}

std::optional<QString> IncorporationRun::entidadeForaDoCadastro(const QString& empresa) const {
    bool numero = false;
    const std::int32_t codigo = empresa.trimmed().toInt(&numero);
    if (!numero || m_modo != ModoCarga::Normal || codigo == empresaPrincipal())
        return std::nullopt;
    if (firstText(m_services.db, Sql("SELECT EMPRESA FROM TABEMPRESA WHERE EMPRESA = ?", codigo)))
        return std::nullopt;
    if (!firstText(m_services.db,
                   Sql("SELECT FIRST 1 TIPO FROM DESCRITOR WHERE ENTIDADE_DURV = ? AND EXERC = ?",
                       QString::number(codigo), QString::number(exercicio()))))
        return std::nullopt;
    return QStringLiteral("%1, que não está mais cadastrada").arg(codigo);
}

std::array<bool, 14> IncorporationRun::StatusXML(TipoArquivo tipo, const QString& entidade) const {
    std::array<bool, 14> loaded{};
    FbTransaction tr = m_services.db.beginRead();
    FbStatement st(
        tr, Sql("SELECT DISTINCT MES FROM DESCRITOR WHERE EXERC = ? AND ENTIDADE_DURV = ? AND TIPO = ?",
                QString::number(exercicio()), codigoEntidade(entidade),
                QString::fromUtf8(fileType(tipo).descritorTipo.text())));
    FbResultSet rs = st.open();
    while (rs.next()) {
        const int mes = rs.asString(0).trimmed().toInt();
        if (mes >= 1 && mes <= 14)
            loaded[std::size_t(mes - 1)] = true;
    }
    rs.close();
    tr.commit();
    return loaded;
}

CargaResult IncorporationRun::BtnOkClick(const CargaChoices& choices) {
    UserInteraction& ui = m_services.ui;
    if (choices.tipo < 0 || choices.tipo >= itensTipoArquivo().size()) {
        ui.warning(QStringLiteral("Informe o Tipo de Arquivo!!!"));
        return {false, CampoCarga::Tipo, false};
    }
    if (choices.mes < 0 || choices.mes >= itensMes().size()) {
        ui.warning(QStringLiteral("Informe o Mês de Referência!!!"));
        return {false, CampoCarga::Mes, false};
    }
    // A code the mode does not load for (the main entity in the normal mode, whose computed
    // months a deletion would wipe) is no choice at all.
    const QString digitado = choices.entidade.trimmed();
    const std::optional<QString> nome = digitado.isEmpty() ? std::nullopt : nomeEntidade(digitado);
    // What was loaded for an entity since removed from the register can still be deleted.
    if (!nome && choices.operacao == Operacao::Exclusao && !digitado.isEmpty())
        if (const std::optional<QString> removida = entidadeForaDoCadastro(digitado))
            return delete_(choices, codigoEntidade(digitado), *removida);
    if (!nome) {
        ui.warning(QStringLiteral("Informe a Entidade do DURV!!!"));
        return {false, CampoCarga::Entidade, false};
    }
    const QString entidade = codigoEntidade(digitado);
    const int entidadeAudesp =
        firstText(m_services.db, Sql("SELECT CODAUDESP FROM TABEMPRESA WHERE EMPRESA = ?", entidade.toInt()))
            .value_or(QString())
            .toInt();
    if (entidadeAudesp == 0) {
        ui.warning(QStringLiteral("Informe o Código do Audesp para a Entidade ") + digitado +
                   QStringLiteral(" !!!"));
        return {false, CampoCarga::Entidade, false};
    }
    if (choices.operacao == Operacao::Exclusao)
        return delete_(choices, entidade, *nome);
    return include(choices, entidade, *nome, entidadeAudesp);
}

std::unique_ptr<generation::MonthHold> IncorporationRun::holdMonth(const CargaChoices& choices,
                                                                   const QString& entidade) {
    auto hold = std::make_unique<generation::MonthHold>(
        m_services.db, QList<int>{entidade.toInt()}, QString::number(exercicio()), choices.mes + 1,
        generation::MonthHolder::here({}, QStringLiteral("carregado")));
    if (hold->held())
        return hold;
    m_services.ui.warning(hold->refusal());
    return nullptr;
}

CargaResult IncorporationRun::delete_(const CargaChoices& choices, const QString& entidade,
                                      const QString& nome) {
    UserInteraction& ui = m_services.ui;

    if (!ui.confirm(QStringLiteral("Deseja realmente excluir os registros de ") +
                    itensTipoArquivo().at(choices.tipo) + QStringLiteral(" referente ao mês de ") +
                    itensMes().at(choices.mes) + QStringLiteral(" pertencente a entidade ") + nome +
                    QStringLiteral("?") +
                    marksGoing(m_services.db, static_cast<TipoArquivo>(choices.tipo), entidade,
                               choices.mes + 1, exercicio())))
        return {};
    const std::unique_ptr<generation::MonthHold> hold = holdMonth(choices, entidade);
    if (!hold)
        return {};
    const AfterRun afterRun(m_services.afterRun);
    UnitOfWork unit(m_services.db);
    std::uint64_t removed = 0;
    try {
        removed = APAGA_TABELA(unit.transaction(), {static_cast<TipoArquivo>(choices.tipo), entidade,
                                                    choices.mes + 1, exercicio()});
    } catch (const DbError&) {
        unit.rollback();
        ui.error(QStringLiteral("Erro ao Excluir os Registros!!!"));
        return {false, CampoCarga::Nenhum, true};
    }
    if (!unit.finish()) {
        ui.error(QStringLiteral("Erro ao Excluir os Registros!!!"));
        return {false, CampoCarga::Nenhum, true};
    }
    // A month with nothing loaded had nothing to delete: no success is told.
    if (removed == 0) {
        ui.information(QStringLiteral("Não havia registros de ") + itensTipoArquivo().at(choices.tipo) +
                       QStringLiteral(" do mês de ") + itensMes().at(choices.mes) +
                       QStringLiteral(" carregados para a entidade ") + nome +
                       QStringLiteral(": nada foi excluído."));
        return {true, CampoCarga::Nenhum, true};
    }
    ui.information(QStringLiteral("Registros do XML Excluídos com Sucesso!!!"));
    return {true, CampoCarga::Nenhum, true};
}

CargaResult IncorporationRun::include(const CargaChoices& choices, const QString& entidade,
                                      const QString& nome, int entidadeAudesp) {
    UserInteraction& ui = m_services.ui;
    const auto tipo = static_cast<TipoArquivo>(choices.tipo);
    const QString tipoItem = itensTipoArquivo().at(choices.tipo);
    const QString mesItem = itensMes().at(choices.mes);
    if (!m_services.loaders.loads(tipo)) {
        ui.warning(QStringLiteral("Carga deste tipo de arquivo ainda não disponível!"));
        return {};
    }
    const QString caminho = choices.caminho.trimmed();
    const ConferenciaCarga arquivo = confereArquivo(ui, m_services.validaXml, tipo, caminho);
    if (!arquivo.aceita)
        return {false, arquivo.foco, false};
    // A file of another month is told before the user is asked to let the month's data go for it.
    // The rule reads the file's name, not its content: the message says so, and what the name lacks.
    if (tipo == TipoArquivo::CadastrosContabeis && !caminhoDoMes(caminho, choices.mes)) {
        ui.warning(
            QStringLiteral("O nome do arquivo XML não é referente ao Mês Selecionado!!!\r"
                           "Para o mês de %1, o nome do arquivo de %2 deve conter \"%3\" ou o número do "
                           "mês, \"%4\", entre separadores (como em \"CADASTROS_%4_2016.xml\").")
                .arg(mesItem, tipoItem, palavraDoMes(choices.mes), numeroDoMes(choices.mes)));
        return {false, CampoCarga::Mes, false};
    }
    // Only a month loaded before has data the load replaces.
    const auto loaded = [&] { return StatusXML(tipo, entidade)[std::size_t(choices.mes)]; };
    const auto replacing = [&] {
        return ui.confirm(QStringLiteral("Os dados já incluídos de ") + tipoItem +
                          QStringLiteral(" do mês de ") + mesItem +
                          QStringLiteral(" pertencente a entidade ") + nome +
                          QStringLiteral(" serão excluídos para a Importação!!!") +
                          marksGoing(m_services.db, tipo, entidade, choices.mes + 1, exercicio()) +
                          QStringLiteral("\r") + QStringLiteral("Deseja realmente continuar?"));
    };
    bool carregado = loaded();
    if (!(carregado ? replacing()
                    : ui.confirm(QStringLiteral("Deseja realmente carregar os dados de ") + tipoItem +
                                 QStringLiteral(" do mês de ") + mesItem +
                                 QStringLiteral(" pertencente a entidade ") + nome + QStringLiteral("?"))))
        return {};

    // A run generating the month elsewhere reads what is loaded: it is told, and so is this one.
    std::unique_ptr<generation::MonthHold> hold;
    for (;;) {
        hold = holdMonth(choices, entidade);
        if (!hold)
            return {};
        if (carregado || !loaded())
            break;
        // Loaded by another workstation while the question was open: the user is asked again
        // whether this load replaces that one, with the month let go while the question is open.
        hold.reset();
        carregado = true;
        if (!replacing())
            return {};
    }
    const AfterRun afterRun(m_services.afterRun);
    auto wait = ui.showWait(QStringLiteral("Carregando XML..."));
    UnitOfWork unit(m_services.db);
    const WalkChoices walkChoices{.tipo = tipo,
                                  .mes = choices.mes + 1,
                                  .entidade = entidade,
                                  .entidadeAudesp = entidadeAudesp,
                                  .anoEsperado = exercicio(),
                                  .exercicioAnterior = m_modo == ModoCarga::ExercicioAnterior,
                                  .est = cadcli("EST"),
                                  .anoAtual = cadcli("MEXER"),
                                  .correlacao = m_services.correlacao,
                                  .posicoes = m_services.posicoes ? m_services.posicoes() : nullptr};
    DatabaseTarget target(unit);
    DocumentWalk walk(target, ui, m_services.loaders, walkChoices, wait.get());
    WalkOutcome outcome;
    try {
        outcome = walk.PERCORRE_XML(m_services.texto());
    } catch (const xml::XmlRefused& refused) {
        // What the validation let through but the reader cannot take (a text node beyond the
        // parser's limits): the file is invalid, not the program.
        wait.reset();
        unit.rollback();
        ui.warning(xml::invalidFileMessage(refused.problem()));
        return {false, CampoCarga::Nenhum, true};
    }
    wait.reset();
    if (outcome.stopped) {
        ui.warning(outcome.failure);
        unit.rollback();
        return {false, CampoCarga::Nenhum, true};
    }

    if (tipo == TipoArquivo::ContasContabeis && outcome.errors == 0)
        if (const QString why = unbalancedTrialBalance(unit.transaction(), choices.mes + 1, entidade.toInt());
            !why.isEmpty()) {
            ++outcome.errors;
            outcome.refusals << why;
        }

    // The marker row of the file, in place of the one an earlier load left.
    int errors = outcome.errors;
    const QString descritorTipo = QString::fromUtf8(fileType(tipo).descritorTipo.text());
    const QString mes = doisDigitos(choices.mes + 1);
    FbStatement(unit.transaction(),
                Sql("DELETE FROM DESCRITOR WHERE ENTIDADE_DURV = ? AND MES = ? AND EXERC = ? AND TIPO = ?",
                    entidade, mes, outcome.exerc, descritorTipo))
        .execute();
    try {
        FbStatement(unit.transaction(),
                    Sql("INSERT INTO DESCRITOR (ENTIDADE_DURV, MES, EXERC, TIPO) VALUES (?, ?, ?, ?)",
                        entidade, mes, outcome.exerc, descritorTipo))
            .execute();
    } catch (const DbError& refused) {
        ++errors;
        unit.refuse(RefusedRow::of(QStringLiteral("DESCRITOR"), UpdateKind::Insert, {}, refused));
        ui.showMessage(MessageIcon::Warning, QString(),
                       QStringLiteral("Atenção: O seguinte erro ocorreu: \r\r") + refused.message() +
                           QStringLiteral("\r\rOperação Cancelada !!!"));
    }
    bool committed = errors == 0;
    if (committed)
        committed = unit.finish();
    else
        unit.rollback();
    if (!committed) {
        QString message = QStringLiteral("Erro ao Gravar os Registros do XML!!!");
        for (const QString& refusal : outcome.refusals)
            message += QStringLiteral("\r") + refusal;
        if (outcome.errors > outcome.refusals.size())
            message += QStringLiteral("\r%1 linhas recusadas ao todo; acima, as %2 primeiras.")
                           .arg(outcome.errors)
                           .arg(outcome.refusals.size());
        ui.error(message);
        return {false, CampoCarga::Nenhum, true};
    }
    if (m_services.tomado)
        m_services.tomado(caminho);
    ui.information(QStringLiteral("Registros do XML Gravados com Sucesso!!!"));
    return {true, CampoCarga::Nenhum, true};
}

} // namespace audesp::incorporation
