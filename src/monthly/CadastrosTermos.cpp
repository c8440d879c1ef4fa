#include "core/data/ClientDataSet.h"
#include "core/text/Utils.h"
#include "generation/RunLog.h"
#include "monthly/CadastrosRules.h"
#include "monthly/CadastrosSection.h"
#include "monthly/CadastrosSections.h"

namespace audesp::monthly {

namespace {

// ---- Amendments of agreements and contracts: sent in the month of their date (none in period
// 13) as an inclusion, or again with the operation of their re-send mark ----

// What both kinds of amendment send, read from the row.
struct Termo {
    QString numero;
    int anoEmissao = 0;
    QString descricao;
    QDate dataAssinatura;
    Decimal valor;
};

Termo readTermo(ClientDataSet& row) {
    const QString descricao = text(row, "DESCRICAO");
    return {text(row, "TERMO"), numeroOuZero(text(row, "ANO")),
            descricao.trimmed().isEmpty() ? QStringLiteral("NÃO INFORMADO") : REMOVE_ACENTOS(descricao),
            dateOrZero(row, "DATAASSINATURA"), row.fieldByName(QStringLiteral("VALOR")).asDecimal()};
}

// The term number, the description and the amended register's year (`ano`, sent as 0 otherwise)
// the court needs, said as the register's `cadastro` ("CONVÊNIOS") and `registro` ("CONVENIO")
// with the key of the amended register.
void checkTermo(SectionRun& run, ClientDataSet& row, const QString& key, const QString& cadastro,
                const QString& registro, const char* ano) {
    const QString erro = QStringLiteral("ERRO:CADASTRO DE ") + cadastro + QStringLiteral(" - COD:") + key;
    if (text(row, ano).trimmed().isEmpty())
        run.incorrect(erro + QStringLiteral(" SEM O ANO DO ") + registro +
                      QStringLiteral(" DO TERMO ADITIVO."));
    if (text(row, "TERMO").trimmed().isEmpty())
        run.incorrect(erro + QStringLiteral(" SEM O NÚMERO DO TERMO ADITIVO DO ") + registro +
                      QLatin1Char('.'));
    if (text(row, "DESCRICAO").trimmed().isEmpty())
        run.incorrect(erro + QStringLiteral(" SEM DESCRIÇÃO DO TERMO ADITIVO DO ") + registro +
                      QLatin1Char('.'));
}

// The month of the exercise the amendments of the month document are dated in.
Sql dated(const SectionRun& run) {
    return Sql("WHERE EXTRACT(MONTH FROM A.DTLAN) = ? AND EXTRACT(YEAR FROM A.DTLAN) = ? ",
               run.env.context.month(), integerOf(run.exercicio()));
}

// The amendments the document takes by its statement: those of the month, or those marked for
// re-send in the month.
Sql chosen(const SectionRun& run) {
    return run.reenvio() ? Sql("WHERE A.REENVIO = ? ", run.monthNumber()) : dated(run);
}

// "TERMO ADITIVO 2 DE 20/03/2016" + `named` + `key`: how the lines name an amendment.
QString termoNamed(ClientDataSet& row, const QString& named, const QString& key) {
    const QString termo = text(row, "TERMO").trimmed();
    return QStringLiteral("TERMO ADITIVO ") + (termo.isEmpty() ? QString() : termo + QLatin1Char(' ')) +
           QStringLiteral("DE ") +
           row.fieldByName(QStringLiteral("DTLAN")).asDate().toString(QStringLiteral("dd/MM/yyyy")) + named +
           key.trimmed();
}

// Whether an amendment goes out: one the document already sends under the court's key (the
// amended register's number and year and the term's number) goes out once where it sends the same,
// and is named otherwise (it then goes out, and the section is incorrect). `named`: " DO CONTRATO
// N.º 0002/2016".
bool termoOnce(SectionRun& run, CourtKeys& keys, ClientDataSet& row, const Termo& termo,
               const QString& numero, int ano, const QString& named) {
    const QString key = numero.trimmed() + QLatin1Char('/') + QString::number(ano) + QLatin1Char('/') +
                        termo.numero.trimmed();
    const QString code =
        QStringLiteral("DE ") +
        row.fieldByName(QStringLiteral("DTLAN")).asDate().toString(QStringLiteral("dd/MM/yyyy"));
    const QString content =
        QStringList{termo.descricao, termo.dataAssinatura.toString(Qt::ISODate), termo.valor.toString(2)}
            .join(QChar(0x1f));
    const std::optional<CourtKeys::Repeat> repeat = keys.add(key, code, content);
    if (!repeat)
        return true;
    const QString termoText = QStringLiteral("TERMO ADITIVO ") + termo.numero.trimmed() + named;
    if (repeat->same) {
        run.env.log.addNote(termoText + QStringLiteral(" (LANÇAMENTO ") + code +
                            QStringLiteral(") NÃO ENVIADO: VAI NO LANÇAMENTO ") + repeat->firstCode +
                            QStringLiteral(", COM OS MESMOS DADOS."));
        return false;
    }
    run.incorrect(
        QStringLiteral("ERRO:") + termoText + QStringLiteral(" INFORMADO DUAS VEZES (LANÇAMENTOS ") +
        repeat->firstCode + QStringLiteral(" E ") + code +
        QStringLiteral("), COM DADOS DIFERENTES: O TRIBUNAL O RECEBERIA DUAS VEZES. Solução: EXCLUA "
                       "OU RENUMERE UM DELES."));
    return true;
}

// Amendments of the period whose register is missing or belongs to no entity: told in every
// entity's document. `select` takes the amendment's key as CHAVE, TERMO and DTLAN and the register's
// key as REGISTRO and its EMPRESA "FROM <amendments> A LEFT JOIN <registers> B "; `named`:
// " DO CONTRATO N.º ".
void tellUnsent(SectionRun& run, Sql::Literal select, Sql::Literal order, const QString& named,
                const RegisterKind& kind) {
    tellWithoutEntity(run, Sql(select) + chosen(run), "B.EMPRESA", Sql(order), kind,
                      [&named](ClientDataSet& row) { return termoNamed(row, named, text(row, "CHAVE")); });
}

class TermosAditivosConvenioSection : public CadastrosSection {
public:
    QString name() const override { return QStringLiteral("TermosAditivosConvenio"); }
    Sql entityColumn() const override { return "B.EMPRESA"; }
    SectionCancel cancel() const override { return SectionCancel::None; }

    void begin(SectionRun& run) override {
        m_numeroComoGravado = convenioComoGravado(run);
        m_keys.clear();
    }

    Sql monthStatement(const SectionRun& run, const Sql& entity) const override {
        return select() + dated(run) + entity + Sql(" ORDER BY A.DTLAN, A.CONVENIO");
    }

    Sql resendStatement(const SectionRun& run, const Sql& entity) const override {
        return select() + Sql("WHERE A.REENVIO = ? ", run.monthNumber()) + entity +
               Sql(" ORDER BY A.DTLAN, A.CONVENIO");
    }

    QString registro(ClientDataSet& row) const override {
        return termoNamed(row, QStringLiteral(" DO CONVÊNIO "), text(row, "CONVENIO"));
    }

    void leftOut(SectionRun& run, const Sql&) override {
        tellUnsent(run,
                   "SELECT A.CONVENIO AS CHAVE, A.TERMO, A.DTLAN, B.CONVENIO AS REGISTRO, B.EMPRESA FROM "
                   "CADCONVADITAMENTO A LEFT JOIN CADCONV B ON B.CONVENIO = A.CONVENIO ",
                   " ORDER BY A.DTLAN, A.CONVENIO", QStringLiteral(" DO CONVÊNIO "), cadastroDeConvenios());
    }

    void fill(SectionRun& run, ClientDataSet& row) override {
        const Termo termo = readTermo(row);
        const QString numeroConvenioGravado = text(row, "NUMEROCONVENIO");
        const QString numeroEnviado = numeroConvenio(numeroConvenioGravado, m_numeroComoGravado);
        const int anoConvenio = numeroOuZero(text(row, "ANOCONVENIO"));
        if (!termoOnce(run, m_keys, row, termo, numeroEnviado, anoConvenio,
                       QStringLiteral(" DO CONVÊNIO N.º %1/%2 (CÓDIGO %3)")
                           .arg(numeroEnviado.trimmed())
                           .arg(anoConvenio)
                           .arg(text(row, "CONVENIO").trimmed())))
            return;
        auto item = run.lista().TermosAditivosConvenio().AddInOrder();
        item.setNumeroTermo(termo.numero);
        item.setAnoEmissao(termo.anoEmissao);
        auto numero = item.NumeroConvenio();
        numero.setNumero(numeroEnviado);
        numero.setAno(anoConvenio);
        item.setDescricaoAlteracao(termo.descricao);
        item.setDataAssinatura(termo.dataAssinatura);
        item.setValorTermoAditivoConvenio(termo.valor);
        item.setOperacaoCadastro(run.operacao(row));
        checkTermo(run, row, numeroConvenioGravado, QStringLiteral("CONVÊNIOS"), QStringLiteral("CONVENIO"),
                   "ANOCONVENIO");
    }

private:
    static Sql select() {
        return Sql(
            "SELECT SUBSTRING(A.TERMO FROM 1 FOR 5) AS TERMO, EXTRACT(YEAR FROM A.DTLAN) AS ANO, "
            "B.NUMCONV AS NUMEROCONVENIO, B.ANO AS ANOCONVENIO, A.DTLAN AS DATAASSINATURA, "
            "CAST(SUBSTRING(A.DESCRICAO FROM 1 FOR 255) AS VARCHAR(255)) AS DESCRICAO, "
            "COALESCE(A.VALOR, 0) AS VALOR, A.CONVENIO, A.DTLAN, A.TIPOREENVIO FROM CADCONVADITAMENTO A "
            "INNER JOIN CADCONV B ON "
            "B.CONVENIO = A.CONVENIO ");
    }

    bool m_numeroComoGravado = false;
    CourtKeys m_keys;
};

class TermosAditivosContratoSection : public CadastrosSection {
public:
    QString name() const override { return QStringLiteral("TermosAditivosContrato"); }
    Sql entityColumn() const override { return "B.EMPRESA"; }
    SectionCancel cancel() const override { return SectionCancel::None; }

    Sql monthStatement(const SectionRun& run, const Sql& entity) const override {
        return select() + dated(run) + entity + Sql(" ORDER BY A.DTLAN, A.CONTRATO");
    }

    Sql resendStatement(const SectionRun& run, const Sql& entity) const override {
        return select() + Sql("WHERE A.REENVIO = ? ", run.monthNumber()) + entity +
               Sql(" ORDER BY A.DTLAN, A.CONTRATO");
    }

    QString registro(ClientDataSet& row) const override {
        return termoNamed(row, QStringLiteral(" DO CONTRATO N.º "), text(row, "CONTRATO"));
    }

    void leftOut(SectionRun& run, const Sql&) override {
        tellUnsent(run,
                   "SELECT A.CONTRATO AS CHAVE, A.TERMO, A.DTLAN, B.CODIGO AS REGISTRO, B.EMPRESA FROM "
                   "CONTRATOSADITAMENTO A LEFT JOIN CONTRATOS B ON B.CODIGO = A.CONTRATO ",
                   " ORDER BY A.DTLAN, A.CONTRATO", QStringLiteral(" DO CONTRATO N.º "),
                   cadastroDeContratos());
    }

    void begin(SectionRun&) override { m_keys.clear(); }

    void fill(SectionRun& run, ClientDataSet& row) override {
        const Termo termo = readTermo(row);
        const QString numeroEnviado =
            numeroContrato(text(row, "NUMEROCONTRATO"), text(row, "CONTRATO_XML"), run.xmlMode());
        const int anoContrato = numeroOuZero(text(row, "ANOCONTRATO"));
        if (!termoOnce(run, m_keys, row, termo, numeroEnviado, anoContrato,
                       QStringLiteral(" DO CONTRATO N.º %1/%2 (CÓDIGO %3)")
                           .arg(numeroEnviado)
                           .arg(anoContrato)
                           .arg(text(row, "CONTRATO").trimmed())))
            return;
        auto item = run.lista().TermosAditivosContrato().AddInOrder();
        item.setNumeroTermo(termo.numero);
        item.setAnoEmissao(termo.anoEmissao);
        auto numero = item.NumeroContrato();
        numero.setNumero(numeroEnviado);
        numero.setAno(anoContrato);
        item.setDescricaoAlteracao(termo.descricao);
        item.setDataAssinatura(termo.dataAssinatura);
        // The court takes a contract's amendment as a value without sign.
        item.setValorTermoAditivoContrato(termo.valor.abs());
        item.setOperacaoCadastro(run.operacao(row));
        checkTermo(run, row, text(row, "CONTRATO"), QStringLiteral("CONTRATOS"), QStringLiteral("CONTRATO"),
                   "ANOCONTRATO");
    }

private:
    static Sql select() {
        return Sql(
            "SELECT A.CONTRATO, B.CONTRATO_XML, SUBSTRING(A.TERMO FROM 1 FOR 5) AS TERMO, EXTRACT(YEAR "
            "FROM A.DTLAN) AS ANO, SUBSTRING(A.CONTRATO FROM 1 FOR 4) AS NUMEROCONTRATO, B.ANO AS "
            "ANOCONTRATO, A.CONTRATO AS CODIGO, A.DTLAN AS DATAASSINATURA, CAST(SUBSTRING(A.DESCRICAO "
            "FROM 1 FOR 255) AS VARCHAR(255)) AS DESCRICAO, COALESCE(A.VALOR, 0) AS VALOR, A.DTLAN, "
            "A.TIPOREENVIO FROM CONTRATOSADITAMENTO A INNER JOIN CONTRATOS B ON B.CODIGO = A.CONTRATO ");
    }

    CourtKeys m_keys;
};

} // namespace

std::unique_ptr<CadastrosSection> termosAditivosConvenioSection() {
    return std::make_unique<TermosAditivosConvenioSection>();
}

std::unique_ptr<CadastrosSection> termosAditivosContratoSection() {
    return std::make_unique<TermosAditivosContratoSection>();
}

} // namespace audesp::monthly
