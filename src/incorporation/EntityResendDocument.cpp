/*
 * Builds the XML document with which a secondary entity re-sends its marked registers for one
 * month, reading nine staging tables and writing one section for each. generate() checks the
 * request, the configuration, the marked rows and the court code in that order, and opens the
 * output after they pass. It then walks a table of sections, where a Row wraps the current staging
 * record and a fill function turns it into a register. A required value that is blank or malformed
 * throws RegisterValueError, which abandons the whole document instead of skipping the register.
 * The month is a zero-based index shared by the month names, the file name and the staging filter,
 * and the shared run log follows progress throughout.
 */
#include "incorporation/EntityResendDocument.h"

#include "incorporation/EntityResendSelection.h"

#include "bindings/CadastrosContabeis.h"
#include "core/app/UserInteraction.h"
#include "core/data/ClientDataSet.h"
#include "core/data/ClientDataSetFb.h"
#include "core/db/Moment.h"
#include "core/settings/AudespIni.h"
#include "core/text/Decimal.h"
#include "core/text/Utils.h"
#include "generation/DocumentOutput.h"
#include "generation/Queries.h"
#include "generation/RunEnv.h"
#include "generation/RunLog.h"
#include "generation/RunServices.h"

#include <QSet>

#include <algorithm>
#include <limits>
#include <map>
#include <utility>
#include <vector>

namespace audesp::incorporation {

namespace cad = xml::cadastroscontabeis2014;

// The position in this list is the month number used by generate(): 0 is January, 11 is December
// and 12 is the year-end closing. The last entry ends in a space, which also reaches the file
// name, so changing it changes the name of the file produced.
QStringList resendMonths() {
    return {QStringLiteral("Janeiro"),
            QStringLiteral("Fevereiro"),
            QStringLiteral("Março"),
            QStringLiteral("Abril"),
            QStringLiteral("Maio"),
            QStringLiteral("Junho"),
            QStringLiteral("Julho"),
            QStringLiteral("Agosto"),
            QStringLiteral("Setembro"),
            QStringLiteral("Outubro"),
            QStringLiteral("Novembro"),
            QStringLiteral("Dezembro"),
            QStringLiteral("13º Encerramento ")};
}

// The month is the zero-based index: entity 5, year 2024 and month 0 give
// CadastrosContabeis_A_Reenvio_entidade_durv_5_2024_Janeiro.XML. An index outside the list yields
// an empty month name instead of failing, so the caller must check the range first.
QString resendFileName(const QString& empresa, const QString& year, int month) {
    return QStringLiteral("CadastrosContabeis_A_Reenvio_entidade_durv_") + empresa + QLatin1Char('_') + year +
           QLatin1Char('_') + resendMonths().value(month) + QStringLiteral(".XML");
}

// An entity whose flag is empty is no exception: the main entity never comes in.
Sql resendEntityLookup() {
    // COALESCE turns a null flag into an empty text, since a bare comparison with null would drop
    // the row. If CADCLI has no row, the second comparison is null and the list comes out empty.
    return Sql("SELECT EMPRESA, NOME FROM TABEMPRESA WHERE COALESCE(GERA_AUDESP, '') <> 'S' AND "
               "EMPRESA <> (SELECT CADCLI.EMPRESA FROM CADCLI) ORDER BY NOME");
}

// The text given to runtime_error is a fixed English phrase; the Portuguese sentence for the user,
// naming value, column, register and section, is kept apart in m_message.
RegisterValueError::RegisterValueError(const QString& section, const QString& codigo, const QString& column,
                                       const QString& value)
    : std::runtime_error("register value is no whole number"),
      m_message(QStringLiteral("O valor \"") + value + QStringLiteral("\" da coluna ") + column +
                QStringLiteral(" do registro ") + codigo + QStringLiteral(" de ") + section +
                QStringLiteral(" não é um número inteiro válido. O arquivo não foi gerado.")) {}

// Takes a finished sentence; missing() and unwritable() compose theirs and pass it here.
RegisterValueError::RegisterValueError(QString message)
    : std::runtime_error("register cannot be written"), m_message(std::move(message)) {}

// Used when a required element has no content; it names the element of the layout, not the staging
// column.
RegisterValueError RegisterValueError::missing(const QString& section, const QString& codigo,
                                               const QString& element) {
    return RegisterValueError(QStringLiteral("O registro ") + codigo + QStringLiteral(" de ") + section +
                              QStringLiteral(" não tem ") + element +
                              QStringLiteral(", que o leiaute exige. O arquivo não foi gerado."));
}

// The reason is inserted right after "está", so callers must phrase it to continue that sentence,
// as in "com ... e ...".
RegisterValueError RegisterValueError::unwritable(const QString& section, const QString& codigo,
                                                  const QString& why) {
    return RegisterValueError(QStringLiteral("O registro ") + codigo + QStringLiteral(" de ") + section +
                              QStringLiteral(" está ") + why + QStringLiteral(". O arquivo não foi gerado."));
}

namespace {

// A loaded creditor's bank account as its register wrote it.
struct ContaCredor {
    // The fields keep the text exactly as read; blanks are judged later, when credorFornecedor
    // writes the account.
    QString banco;
    QString agencia;
    QString dvAgencia;
    QString conta;
    QString dvConta;
};
// The marked creditors' bank accounts, in their order, by the creditor's CODIGO.
using ContasCredores = std::map<qint64, std::vector<ContaCredor>>;

// The current staging row as the sections read it.
class Row {
public:
    // Holds references to the dataset and the account map, so both must outlive it. Since values
    // are read from whatever record the dataset stands on, one Row serves a whole loop.
    Row(ClientDataSet& rows, const char* section, const ContasCredores& contas)
        : m_rows(rows), m_section(QString::fromLatin1(section)), m_contas(contas) {}

    // The column's text; a date column as the court writes dates.
    QString text(const char* column) const {
        // The field type decides the format: a date of 5 March 2024 becomes 2024-03-05 and a null
        // date becomes an empty text, which required() then treats as blank. Other types use their
        // own text form.
        const Field field = m_rows.fieldByName(QString::fromLatin1(column));
        if (field.type() == FieldType::Date)
            return field.isNull() ? QString() : field.asDate().toString(QStringLiteral("yyyy-MM-dd"));
        return field.asString();
    }
    // A column holding nothing but spaces counts as not filled, the same test that required()
    // applies.
    bool filled(const char* column) const { return !text(column).trimmed().isEmpty(); }
    // The column's text for an element the layout requires: a blank one stops the document.
    QString required(const char* column, const char* element) const {
        // The trimmed text serves the blank test alone; the value is returned with its spaces as
        // stored.
        const QString value = text(column);
        if (value.trimmed().isEmpty())
            throw RegisterValueError::missing(m_section, codigo(), QString::fromLatin1(element));
        return value;
    }
    // The column read as a whole number.
    qint32 integer(const char* column) const { return checked(column, text(column).trimmed()); }
    // The column read as an amount for an element the layout requires.
    Decimal amount(const char* column, const char* element) const {
        // A blank column is reported as a lacking element by required(), while text that is
        // present but cannot be parsed is refused below with the text quoted, so the user can tell
        // the two cases apart.
        const QString written = required(column, element).trimmed();
        const std::optional<Decimal> value = Decimal::parse(written);
        if (!value)
            refuse(QStringLiteral("com \"") + written + QStringLiteral("\" em ") +
                   QString::fromLatin1(element) + QStringLiteral(", que não é um valor"));
        // Reached with a parsed value only, because refuse() throws and does not return.
        return *value;
    }
    // The layout has no place for the register as it is.
    [[noreturn]] void refuse(const QString& why) const {
        throw RegisterValueError::unwritable(m_section, codigo(), why);
    }
    // `value`, read elsewhere for this register, for an element the layout requires.
    const QString& required(const QString& value, const char* element) const {
        // Passing a QString selects this overload, while a string literal selects the one that
        // reads a column. The result is the argument itself by reference, so it must not be kept
        // longer than the argument lives.
        if (value.trimmed().isEmpty())
            throw RegisterValueError::missing(m_section, codigo(), QString::fromLatin1(element));
        return value;
    }
    // The bank accounts loaded with this creditor, in their order.
    const std::vector<ContaCredor>& contas() const {
        // A shared empty vector gives creditors without accounts something to return by reference;
        // a local one would be destroyed on return.
        static const std::vector<ContaCredor> none;
        const auto found =
            m_contas.find(m_rows.fieldByName(QStringLiteral("CODIGO")).asString().toLongLong());
        // Both alternatives are existing const vectors, so the accounts are returned without
        // copying.
        return found == m_contas.end() ? none : found->second;
    }

private:
    // Supplies the register's CODIGO for error messages, read from the current record at the
    // moment of failure.
    QString codigo() const { return m_rows.fieldByName(QStringLiteral("CODIGO")).asString(); }

    // Parses in 64 bits first and then narrows, so a number too large for 32 bits is refused
    // instead of wrapping round. "3000000000" parses but exceeds 2147483647 and throws; a blank
    // text or "12,5" does not parse and throws too.
    qint32 checked(const char* column, const QString& value) const {
        bool ok = false;
        const qint64 number = value.toLongLong(&ok);
        // The message quotes the column as stored, not the trimmed text that was parsed, so stray
        // spaces remain visible.
        if (!ok || number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<qint32>::max())
            throw RegisterValueError(m_section, codigo(), QString::fromLatin1(column), text(column));
        return static_cast<qint32>(number);
    }

    // The dataset is moved from record to record by generate(); this class reads it without
    // changing its position.
    ClientDataSet& m_rows;
    QString m_section;
    const ContasCredores& m_contas;
};

// The identification's one child by the document type: 01 CNPJ, 02 CPF, 03 special, any other a
// generic inscription where the element offers one.
template <class Identification>
void identify(Identification identification, const Row& row, const char* tipoColumn, const char* numeroColumn,
              const char* element) {
    // Type and number are both read before a child element is requested, so a blank one throws
    // first. Either failure is reported under the same element name.
    const QString tipo = row.required(tipoColumn, element);
    const QString numero = row.required(numeroColumn, element);
    // The generic parameter lets one body fill whichever child is chosen, as long as it offers
    // setTipo and setNumero.
    const auto fill = [&](auto document) {
        document.setTipo(tipo);
        document.setNumero(numero);
    };
    // The comparison uses trimmed text while the element receives the stored text. The match is on
    // two characters, so "1" is not taken for "01" and falls through to the last branches.
    const QString kind = tipo.trimmed();
    // The InscricaoGenerica test is settled at compile time for the identification type passed in.
    // A type of "04" therefore becomes a generic inscription where that member exists, and stops
    // the document with a refusal where it does not.
    if (kind == u"01")
        fill(identification.CNPJ());
    else if (kind == u"02")
        fill(identification.CPF());
    else if (kind == u"03")
        fill(identification.IdentificacaoEspecial());
    else if constexpr (requires { identification.InscricaoGenerica(); })
        fill(identification.InscricaoGenerica());
    else
        row.refuse(QStringLiteral("identificado pelo tipo ") + kind + QStringLiteral(" em ") +
                   QString::fromLatin1(element) +
                   QStringLiteral(", que só aceita CNPJ (01), CPF (02) ou identificação especial (03)"));
}

void codigoAplicacao(cad::TXMLListaCadastros_t lista, const Row& row) {
    auto r = lista.CodigoAplicacao().AddInOrder();
    // Exactly "N", after trimming, selects the ordinary pair of elements; any other content,
    // including a blank, selects the FUNDEB pair.
    if (row.text("FUNDEB").trimmed() == u"N") {
        r.setCodigoAplicacaoFixo(row.integer("FIXO"));
        r.setCodigoAplicacaoVariavel(row.integer("VARIAVEL"));
    } else {
        // The same FIXO and VARIAVEL columns feed both branches, so one register carries one pair
        // of elements and not both.
        r.setCodigoAplicacaoFixoFUNDEB(row.integer("FIXO"));
        r.setCodigoAplicacaoVariavelFUNDEB(row.integer("VARIAVEL"));
    }
    r.setNomeCodigoAplicacao(row.required("NOME", "NomeCodigoAplicacao"));
    r.setOperacaoCadastro(row.required("OPERACAO", "OperacaoCadastro"));
}

void domicilioBancario(cad::TXMLListaCadastros_t lista, const Row& row) {
    // The bank code and the two check digits are left out when blank; the remaining values are
    // required and stop the document if they are blank.
    auto r = lista.DomicilioBancario().AddInOrder();
    if (row.filled("CODIGOBANCO"))
        r.setCodigoBanco(row.text("CODIGOBANCO"));
    r.setCodigoAgencia(row.required("CODIGOAGENCIA", "CodigoAgencia"));
    if (row.filled("DVCODIGOAGENCIA"))
        r.setDVCodigoAgencia(row.text("DVCODIGOAGENCIA"));
    r.setNomeAgencia(row.required("NOMEAGENCIA", "NomeAgencia"));
    r.setContaCorrente(row.required("CONTACORRENTE", "ContaCorrente"));
    if (row.filled("DVCONTACORRENTE"))
        r.setDVContaCorrente(row.text("DVCONTACORRENTE"));
    // A blank type also stops the document, but through the whole-number check, so the message
    // names the column TIPOCONTACORRENTE instead of a layout element.
    r.setTipoContaCorrente(row.integer("TIPOCONTACORRENTE"));
    r.setNomeContaCorrente(row.required("NOMECONTACORRENTE", "NomeContaCorrente"));
    r.setCodigoFonteRecursos(row.required("CODFONTEREC", "CodigoFonteRecursos"));
    r.setCodigoAplicacao(row.required("CODIGOAPLICACAO", "CodigoAplicacao"));
    r.setOperacaoCadastro(row.required("OPERACAO", "OperacaoCadastro"));
}

void credorFornecedor(cad::TXMLListaCadastros_t lista, const Row& row) {
    // The register draws on two sources: the current staging row for the creditor, and the account
    // map loaded beforehand for its bank accounts.
    auto r = lista.CredorFornecedorDevedor().AddInOrder();
    identify(r.Identificacao(), row, "TIPO", "NUMERO", "Identificacao");
    r.setNome(row.required("NOME", "Nome"));
    auto endereco = r.Endereco();
    endereco.setLogradouro(row.required("LOGRADOURO", "gen:Logradouro"));
    endereco.setBairro(row.required("BAIRRO", "gen:Bairro"));
    endereco.setCidade(row.required("CIDADE", "gen:Cidade"));
    if (row.filled("UF"))
        endereco.setUF(row.text("UF"));
    endereco.setCEP(row.required("CEP", "gen:CEP"));
    // Either half of the phone brings in the element, and then both halves are required. A DDD of
    // "11" with a blank TELEFONE stops the document, while two blanks leave the phone out.
    if (row.filled("DDD") || row.filled("TELEFONE")) {
        auto telefone = r.Telefone();
        telefone.setDDD(row.required("DDD", "DDD"));
        telefone.setNumero(row.required("TELEFONE", "Numero"));
    }
    r.setFornecimento(row.required("FORNECIMENTO", "Fornecimento"));
    // The accounts come out in the order they were loaded, and a creditor without accounts gets no
    // ContaCorrente element.
    for (const ContaCredor& conta : row.contas()) {
        auto c = r.ContaCorrente().AddInOrder();
        c.setBanco(row.required(conta.banco, "ContaCorrente/Banco"));
        c.setAgencia(row.required(conta.agencia, "ContaCorrente/Agencia"));
        // Account check digits are optional: a blank one is omitted instead of being written as an
        // empty element.
        if (!conta.dvAgencia.trimmed().isEmpty())
            c.setDVAgencia(conta.dvAgencia);
        c.setContaCorrente(row.required(conta.conta, "ContaCorrente/ContaCorrente"));
        if (!conta.dvConta.trimmed().isEmpty())
            c.setDVContaCorrente(conta.dvConta);
    }
    r.setOperacaoCadastro(row.required("OPERACAO", "OperacaoCadastro"));
}

void inscricaoGenerica(cad::TXMLListaCadastros_t lista, const Row& row) {
    // The number goes into the inner inscription element, while name and operation belong to the
    // register around it. A blank TIPO is reported under the name of that inner element.
    auto r = lista.InscricaoGenerica().AddInOrder();
    auto inscricao = r.InscricaoGenerica();
    inscricao.setTipo(row.required("TIPO", "InscricaoGenerica"));
    inscricao.setNumero(row.required("NUMERO", "gen:Numero"));
    r.setNome(row.required("NOME", "Nome"));
    r.setOperacaoCadastro(row.required("OPERACAO", "OperacaoCadastro"));
}

// A commitment names its contract only with the contract's number; its year then goes with it.
void historicoEmpenho(cad::TXMLListaCadastros_t lista, const Row& row) {
    auto r = lista.HistoricoEmpenho().AddInOrder();
    auto empenho = r.NumeroEmpenho();
    empenho.setNumero(row.required("NUMERO", "gen:Numero"));
    // The commitment's own year is required as a whole number, unlike the contract's year below,
    // which is read only when there is a contract number.
    empenho.setAno(row.integer("ANO"));
    r.setUnidadeOrcamentaria(row.integer("UO"));
    r.setUnidadeExecutora(row.integer("UE"));
    // With no contract number, ANOCONTRATO is not read at all, so an odd value there does not stop
    // the document. With a number, a blank or non-numeric year does.
    if (row.filled("NUMEROCONTRATO")) {
        auto contrato = r.NumeroContrato();
        contrato.setNumero(row.text("NUMEROCONTRATO"));
        contrato.setAno(row.integer("ANOCONTRATO"));
    }
    // The process number is optional here, whereas the agreement and contract registers require
    // it.
    if (row.filled("NUMEROPROCESSOORGAO"))
        r.setNumeroProcessoNoOrgao(row.text("NUMEROPROCESSOORGAO"));
    r.setHistorico(row.required("HISTORICO", "Historico"));
    r.setOperacaoCadastro(row.required("OPERACAO", "OperacaoCadastro"));
}

void convenioInicial(cad::TXMLListaCadastros_t lista, const Row& row) {
    // Apart from the choice of identification child, nothing here is optional: a blank in any
    // column read stops the document.
    auto r = lista.ConvenioInicial().AddInOrder();
    auto numero = r.Numero();
    numero.setNumero(row.required("NUMEROCONVENIO", "gen:Numero"));
    numero.setAno(row.integer("ANOCONVENIO"));
    r.setTipoConvenio(row.required("TIPOCONVENIO", "TipoConvenio"));
    r.setOrgaoConcedente(row.required("ORGAOCONCEDENTE", "OrgaoConcedente"));
    r.setFonteRecursos(row.required("FONTERECURSO", "FonteRecursos"));
    r.setCodigoAplicacao(row.required("CODIGOAPLICACAO", "CodigoAplicacao"));
    // A failure here is reported as IdentificacaoFavorecido, whichever of the two columns is
    // blank.
    identify(r.IdentificacaoFavorecido(), row, "TIPODOCUMENTO", "NUMERODOCUMENTO", "IdentificacaoFavorecido");
    auto legislacao = r.Legislacao();
    legislacao.setTipo(row.integer("TIPOLEGISLACAO"));
    legislacao.setNumero(row.required("NUMEROLEGISLACAO", "aux:Numero"));
    r.setNumeroProcessoNoOrgao(row.required("NUMEROPROCESSOORGAO", "NumeroProcessoNoOrgao"));
    // A column of date type arrives as yyyy-MM-dd through Row::text(); a null date comes back
    // empty and is refused as a required element.
    r.setDataAssinatura(row.required("DATAASSINATURA", "DataAssinatura"));
    r.setDataTermino(row.required("DATATERMINO", "DataTermino"));
    r.setObjeto(row.required("OBJETO", "Objeto"));
    r.setValorConvenioInicial(row.amount("VALOR", "ValorConvenioInicial"));
    r.setOperacaoCadastro(row.required("OPERACAO", "OperacaoCadastro"));
}

void contratoInicial(cad::TXMLListaCadastros_t lista, const Row& row) {
    // Two parts depend on the row: the guarantee value, and the tender details or the reason for
    // having no tender.
    auto r = lista.ContratoInicial().AddInOrder();
    auto numero = r.Numero();
    numero.setNumero(row.required("NUMEROCONTRATO", "gen:Numero"));
    numero.setAno(row.integer("ANOCONTRATO"));
    r.setTipoContratacao(row.integer("TIPOCONTRATACAO"));
    identify(r.IdentificacaoContratado(), row, "TIPODOCUMENTO", "NUMERODOCUMENTO", "IdentificacaoContratado");
    r.setNumeroProcessoNoOrgao(row.required("NUMEROPROCESSOORGAO", "NumeroProcessoNoOrgao"));
    r.setObjeto(row.required("OBJETO", "Objeto"));
    // The guard keeps a blank guarantee from reaching amount(), which would treat it as a required
    // value and stop the document.
    if (row.filled("VALORGARANTIA"))
        r.setValorGarantia(row.amount("VALORGARANTIA", "ValorGarantia"));
    r.setDataAssinatura(row.required("DATAASSINATURA", "DataAssinatura"));
    r.setDataTermino(row.required("DATATERMINO", "DataTermino"));
    r.setValorContratoInicial(row.amount("VALOR", "ValorContratoInicial"));
    // One filled tender column is enough to choose the tender branch, which then requires both. A
    // code of "2" with a blank number stops the document; neither column with a filled
    // DESPESASEMLICITACAO writes that value; all three blank writes nothing for this choice.
    if (row.filled("CODIGOCOMLICITACAO") || row.filled("NUMEROLICITACAO")) {
        if (row.filled("DESPESASEMLICITACAO"))
            row.refuse(
                QStringLiteral("com DespesaComLicitacao e DespesaSemLicitacao, que o leiaute não aceita "
                               "juntos"));
        // Requested after the conflict check, so a row with both kinds of expense is refused
        // before this element is started.
        auto licitacao = r.DespesaComLicitacao();
        licitacao.setCodigoComLicitacao(row.required("CODIGOCOMLICITACAO", "aux:CodigoComLicitacao"));
        licitacao.setNumeroLicitacao(row.required("NUMEROLICITACAO", "aux:NumeroLicitacao"));
    } else if (row.filled("DESPESASEMLICITACAO")) {
        r.setDespesaSemLicitacao(row.text("DESPESASEMLICITACAO"));
    }
    r.setOperacaoCadastro(row.required("OPERACAO", "OperacaoCadastro"));
}

// Both amendment tables keep the amended agreement's or contract's number in NUMEROCONVENIO.
void termoConvenio(cad::TXMLListaCadastros_t lista, const Row& row) {
    // Each amendment is a register of its own and points to its agreement by number and year; the
    // match with an existing agreement is not checked here.
    auto r = lista.TermosAditivosConvenio().AddInOrder();
    r.setNumeroTermo(row.required("NUMEROTERMO", "NumeroTermo"));
    r.setAnoEmissao(row.integer("ANOEMISSAO"));
    auto numero = r.NumeroConvenio();
    numero.setNumero(row.required("NUMEROCONVENIO", "gen:Numero"));
    numero.setAno(row.integer("ANOCONVENIO"));
    r.setDescricaoAlteracao(row.required("DESCRICAOALTERACAO", "DescricaoAlteracao"));
    r.setDataAssinatura(row.required("DATAASSINATURA", "DataAssinatura"));
    r.setValorTermoAditivoConvenio(row.amount("VALOR", "ValorTermoAditivoConvenio"));
    r.setOperacaoCadastro(row.required("OPERACAO", "OperacaoCadastro"));
}

void termoContrato(cad::TXMLListaCadastros_t lista, const Row& row) {
    auto r = lista.TermosAditivosContrato().AddInOrder();
    r.setNumeroTermo(row.required("NUMEROTERMO", "NumeroTermo"));
    r.setAnoEmissao(row.integer("ANOEMISSAO"));
    auto numero = r.NumeroContrato();
    // Despite the column names, the values go to NumeroContrato, so the columns must not be
    // swapped for the contract names used by contratoInicial.
    numero.setNumero(row.required("NUMEROCONVENIO", "gen:Numero"));
    numero.setAno(row.integer("ANOCONVENIO"));
    r.setDescricaoAlteracao(row.required("DESCRICAOALTERACAO", "DescricaoAlteracao"));
    r.setDataAssinatura(row.required("DATAASSINATURA", "DataAssinatura"));
    r.setValorTermoAditivoContrato(row.amount("VALOR", "ValorTermoAditivoContrato"));
    r.setOperacaoCadastro(row.required("OPERACAO", "OperacaoCadastro"));
}

// The nine sections in the order of the registers document's list: the element (also the log
// row's description), the staging table and how a row becomes a register.
struct Section {
    // This name also becomes the section in error messages, so it serves the log and the user
    // alike.
    const char* element;
    const char* table;
    // Called once for each staging row, with the list to add to and the Row standing on that
    // record.
    void (*fill)(cad::TXMLListaCadastros_t, const Row&);
};

// The counting of marked rows, the collection of court codes and the writing all loop over this
// table, and the run total comes from its size. A new entry therefore needs a staging table with
// CODIGO, REENVIO, ENTIDADE_DURV and ENTIDADE_AUDESP.
constexpr Section kSections[] = {
    {"CodigoAplicacao", "ADP_CAD_APLICACAO", codigoAplicacao},
    {"DomicilioBancario", "ADP_CAD_BANCARIO", domicilioBancario},
    {"CredorFornecedorDevedor", "ADP_CAD_FORNECEDOR", credorFornecedor},
    {"InscricaoGenerica", "ADP_CAD_GENERICA", inscricaoGenerica},
    {"HistoricoEmpenho", "ADP_CAD_HISTORICO", historicoEmpenho},
    {"ConvenioInicial", "ADP_CAD_CONVENIOINICIAL", convenioInicial},
    {"TermosAditivosConvenio", "ADP_CAD_ADCONVENIO", termoConvenio},
    {"ContratoInicial", "ADP_CAD_CONTRATOINICIAL", contratoInicial},
    {"TermosAditivosContrato", "ADP_CAD_ADCONTRATO", termoContrato},
};

} // namespace

// The date is passed in and later written as the creation date, so the result does not depend on
// reading the clock here.
EntityResendDocument::EntityResendDocument(FbAttachment& db, generation::RunLog& log,
                                           const xml::CourtDocumentWriter& writer, QDate today)
    : m_db(db), m_log(log), m_writer(writer), m_today(today) {}

std::optional<QString> EntityResendDocument::entityName(const QString& empresa) {
    bool number = false;
    // Text that is not a whole number ends the lookup without a query; surrounding spaces are
    // accepted.
    const int code = empresa.trimmed().toInt(&number);
    if (!number)
        return std::nullopt;
    // Repeats the conditions of resendEntityLookup(), so a typed code resolves to a name only if
    // the list would offer that entity. Change both together.
    return generation::query::firstText(m_db, Sql("SELECT NOME FROM TABEMPRESA WHERE EMPRESA = ? AND "
                                                  "COALESCE(GERA_AUDESP, '') <> 'S' AND "
                                                  "EMPRESA <> (SELECT CADCLI.EMPRESA FROM CADCLI)",
                                                  code));
}

// Returns an outcome for each way of stopping, after telling the user why; the label appears in
// messages only, while entidade drives the queries and the file name.
ResendOutcome EntityResendDocument::generate(int month, const QString& entidade, const QString& label) {
    UserInteraction& ui = m_log.ui();
    // Accepts 0 to 12, the indexes of resendMonths(). This also guarantees that the later lookups
    // of a month name find an entry.
    if (month < 0 || month > 12) {
        ui.information(QStringLiteral("Informe o Mês de Referência!!! "));
        return ResendOutcome::NoMonth;
    }
    if (entidade.trimmed().isEmpty()) {
        ui.information(QStringLiteral("Informe a Entidade a ser Gerada!!!"));
        return ResendOutcome::NoEntity;
    }
    // Cleared after the two input checks, so a refused request leaves the previous run's log on
    // screen.
    m_log.clear();
    m_log.setNewRowImage(generation::LogImage::Filling);
    generation::RunEnv env{m_db, m_log};
    // The database moment and the output live inside this block, so they are already released when
    // a handler below runs or the success messages appear.
    try {
        // The document comes from one moment of the database; it writes nothing there.
        Moment moment(m_db, Moment::Access::ReadOnly);
        // This value is used for the folder key, the file name, the schema name and the document's
        // year; a null or absent one becomes an empty text.
        const QString year =
            generation::query::firstText(m_db, "SELECT MEXER FROM CADCLI").value_or(QString());
        const QString cgc = generation::query::firstText(m_db, "SELECT CGC FROM CADCLI").value_or(QString());
        // The folder is configured for each year: with year 2024 the key looked up is DIR2024.
        const QString folder = CAMINHO(cgc, QStringLiteral("DIR") + year);
        const QString fileName = resendFileName(entidade.trimmed(), year, month);
        const QString municipio = codigoMunicipio(CAMINHO(cgc, QStringLiteral("SIAFI_CODIGO"))).trimmed();
        // Tested before the output is created, as is the folder below, so an incomplete
        // configuration stops the run without starting a document.
        if (municipio.isEmpty()) {
            ui.warning(
                QStringLiteral("O código SIAFI não foi definido! Entre nas configurações iniciais e informe "
                               "o código SIAFI do município!"));
            return ResendOutcome::NoMunicipality;
        }
        if (folder.trimmed().isEmpty()) {
            ui.warning(
                QStringLiteral("O diretório onde serão salvos os arquivos XML não foi especificado! Entre "
                               "na opção \"Configurações Iniciais\" e especifique!"));
            return ResendOutcome::NoFolder;
        }
        // A file holding the header alone would say the entity re-sent its registers.
        const auto marked = [&](const Section& section) {
            // The table name cannot be a bound parameter, so it goes in as an identifier, while
            // month and entity are bound. The writing loop filters by the same two columns; if the
            // filters differed, the count would not match what is written.
            return Sql("SELECT COUNT(*) FROM ") + Sql::identifier(QString::fromLatin1(section.table)) +
                   Sql(" WHERE REENVIO = ? AND ENTIDADE_DURV = ?", stagingMonthCode(month),
                       entidade.trimmed().toInt());
        };
        int markedRows = 0;
        for (const Section& section : kSections)
            markedRows += generation::query::firstText(m_db, marked(section)).value_or(QString()).toInt();
        // One marked row in any of the tables is enough to go on; the sum over all of them must be
        // zero to stop here.
        if (markedRows == 0) {
            ui.information(QStringLiteral("Nenhum cadastro da entidade ") + label +
                           QStringLiteral(" está marcado para reenvio em ") +
                           resendMonths().value(month).trimmed() +
                           QStringLiteral(": não há o que reenviar e nenhum arquivo foi gerado."));
            return ResendOutcome::NothingMarked;
        }
        // The registers go out under the court code they were loaded with, which the court knows
        // them by, whatever became of the entity since (deleted, or given another code); where the
        // loads kept none, the entity's code of today; with neither, or several, nothing is written.
        QSet<int> loadedCodes;
        // Gathers the distinct codes across all sections in one set. Rows without a code are left
        // out of the query, so they do not cause a conflict: codes 12 and null give 12, while 12
        // and 15 are refused below.
        for (const Section& section : kSections) {
            const QString table = QString::fromLatin1(section.table);
            ClientDataSet codes;
            openQuery(codes, m_db,
                      Sql("SELECT DISTINCT ENTIDADE_AUDESP FROM ") + Sql::identifier(table) +
                          Sql(" WHERE REENVIO = ? AND ENTIDADE_DURV = ? AND ENTIDADE_AUDESP IS NOT NULL",
                              stagingMonthCode(month), entidade.trimmed().toInt()));
            for (codes.first(); !codes.eof(); codes.next())
                loadedCodes.insert(
                    static_cast<int>(codes.fieldByName(QStringLiteral("ENTIDADE_AUDESP")).asInt64()));
        }
        if (loadedCodes.size() > 1) {
            // The set has no defined order, so the codes are sorted to give the same message each
            // time.
            QList<int> listed = loadedCodes.values();
            std::sort(listed.begin(), listed.end());
            QStringList named;
            for (const int code : listed)
                named << QString::number(code);
            ui.warning(
                QStringLiteral("Os cadastros da entidade ") + label +
                QStringLiteral(" marcados para reenvio foram carregados com códigos Audesp diferentes (") +
                named.join(QStringLiteral(", ")) +
                QStringLiteral("): um arquivo tem um só código. Nenhum arquivo foi gerado; desmarque os "
                               "de um dos códigos e gere de novo."));
            return ResendOutcome::NoCourtCode;
        }
        // A single stored code wins over the entity's present one; RETORNA_ENTIDADE is consulted
        // only when the set is empty.
        const int codigoEntidade = loadedCodes.isEmpty()
                                       ? generation::RETORNA_ENTIDADE(m_db, entidade.trimmed())
                                       : *loadedCodes.cbegin();
        // Zero or a negative number counts as having no code, whether it came from the staging
        // rows or from the lookup.
        if (codigoEntidade <= 0) {
            ui.warning(
                QStringLiteral("A entidade ") + label +
                QStringLiteral(" não tem código Audesp no cadastro de entidades, nem o guardaram os "
                               "cadastros carregados: nenhum arquivo foi gerado. Informe o código Audesp "
                               "da entidade nas configurações iniciais e gere de novo."));
            return ResendOutcome::NoCourtCode;
        }
        // The old file stays until the new one is complete: the writer replaces it only then.
        generation::DocumentOutput output(
            env, m_writer, folder,
            {.fileName = fileName,
             .schemaName = QStringLiteral("AUDESP_CADASTROSCONTABEIS_") + year + QStringLiteral("_A"),
             .tipoDocumento = QStringLiteral("CADASTROS-CONTABEIS")});
        // Recorded before anything is written, so after a failed run the path still names the
        // intended file; its presence does not prove success.
        m_filePath = output.filePath();

        m_log.setCurrentDocument(fileName);
        m_log.setSectionTotal(1);
        // One step for the header plus one for each of the nine sections, which makes 10.
        m_log.setRunTotal(1 + static_cast<int>(std::size(kSections)));
        m_log.Insere(QStringLiteral("Descritor"));
        // The header needs the year, court code and municipality settled above, which is why those
        // checks come first.
        auto root = output.create<cad::TXMLCadastrosContabeis_t>(cad::kCadastrosContabeis,
                                                                 {.anoExercicio = year,
                                                                  .entidade = codigoEntidade,
                                                                  .municipio = municipio,
                                                                  .dataCriacao = m_today});
        // Rows enter the log with the filling image set at the start; this marks the header row as
        // done.
        m_log.setCurrentImage(generation::LogImage::Generated);
        m_log.stepSection();

        // One dataset serves the account query and then every section in turn, so it has to be
        // closed before each new query.
        ClientDataSet rows(QStringLiteral("CdsConjunto"));
        // The marked creditors' bank accounts; a database without their table has loaded none.
        ContasCredores contas;
        if (generation::query::tableExists(m_db, QStringLiteral("ADP_CAD_FORNECEDOR_CONTA"))) {
            // The join limits the accounts to creditors marked for this month and entity. The
            // ordering by ORDEM fixes the sequence in which each creditor's accounts are appended
            // below.
            openQuery(rows, m_db,
                      Sql("SELECT C.FORNECEDOR, C.BANCO, C.AGENCIA, C.DVAGENCIA, C.CONTACORRENTE, "
                          "C.DVCONTACORRENTE FROM ADP_CAD_FORNECEDOR_CONTA C JOIN ADP_CAD_FORNECEDOR F ON "
                          "F.CODIGO = C.FORNECEDOR WHERE F.REENVIO = ? AND F.ENTIDADE_DURV = ? ORDER BY "
                          "C.FORNECEDOR, C.ORDEM",
                          stagingMonthCode(month), entidade.trimmed().toInt()));
            // Reads from the record the dataset stands on at the time of the call, so it follows
            // the loop below.
            const auto text = [&rows](const char* column) {
                return rows.fieldByName(QString::fromLatin1(column)).asString();
            };
            // The first account of a creditor creates its entry in the map and later ones are
            // appended. The key is the number in FORNECEDOR, which Row::contas() matches against
            // the creditor's CODIGO.
            for (rows.first(); !rows.eof(); rows.next())
                contas[text("FORNECEDOR").toLongLong()].push_back({text("BANCO"), text("AGENCIA"),
                                                                   text("DVAGENCIA"), text("CONTACORRENTE"),
                                                                   text("DVCONTACORRENTE")});
            rows.close();
        }
        for (const Section& section : kSections) {
            rows.close();
            // Ordering by CODIGO gives the registers a repeatable order within their section.
            openQuery(rows, m_db,
                      Sql("SELECT * FROM ") + Sql::identifier(QString::fromLatin1(section.table)) +
                          Sql(" WHERE REENVIO = ? AND ENTIDADE_DURV = ? ORDER BY CODIGO ASCENDING",
                              stagingMonthCode(month), entidade.trimmed().toInt()));
            // Set from the row count before the log row is inserted, so progress has its total
            // from the start; a section without rows still gets its log row.
            m_log.setSectionTotal(rows.recordCount());
            m_log.Insere(QString::fromLatin1(section.element));
            ui.keepResponsive();
            // Built once for each section because it carries the section name for error messages;
            // it follows the dataset as the loop advances.
            const Row row(rows, section.element, contas);
            for (rows.first(); !rows.eof(); rows.next()) {
                // An exception from the fill function leaves both loops, so a bad register in the
                // last section also discards the sections already built.
                section.fill(root.ListaCadastros(), row);
                m_log.stepSection();
            }
            rows.close();
            m_log.setCurrentImage(generation::LogImage::Generated);
        }
        m_log.completeRun();
        // A save that reports NotWritten ends the run here as failed, before the success messages.
        if (output.save() == generation::StepResult::NotWritten)
            return ResendOutcome::Failed;
    } catch (const RegisterValueError& error) {
        // This handler has to precede the general one, which would otherwise catch the error as a
        // std::exception and lose the Portuguese message. The log row marked as incorrect is the
        // one of the section being filled.
        m_log.setCurrentImage(generation::LogImage::Incorrect);
        m_log.addError(QStringLiteral("ERRO: ") + error.message());
        ui.warning(error.message());
        return ResendOutcome::Failed;
    } catch (const std::exception& error) {
        // Receives other failures, such as those from the database, and leaves their reporting to
        // reportError, which works through the environment created before the block.
        m_log.setCurrentImage(generation::LogImage::Incorrect);
        generation::reportError(env, error);
        return ResendOutcome::Failed;
    }
    // Reached only when save() did not report NotWritten and nothing was thrown; the second
    // message then tells the user whose account must send the file.
    ui.information(QStringLiteral("Arquivo Gerado com Sucesso!!!"));
    ui.information(QStringLiteral("O ARQUIVO DEVERÁ SER ENVIADO PELO USUÁRIO AUDESP DA ENTIDADE ") + label +
                   QStringLiteral("!!!"));
    return ResendOutcome::Generated;
}

} // namespace audesp::incorporation
