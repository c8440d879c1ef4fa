#include "incorporation/EntityResendDocument.h"

#include "incorporation/EntityResendSelection.h"

#include "bindings/CadastrosContabeisReenvio.h"
#include "core/app/UserInteraction.h"
#include "core/data/ClientDataSet.h"
#include "core/data/ClientDataSetFb.h"
#include "core/settings/AudespIni.h"
#include "core/text/Utils.h"
#include "generation/DocumentOutput.h"
#include "generation/Queries.h"
#include "generation/RunEnv.h"
#include "generation/RunLog.h"
#include "generation/RunServices.h"

#include <limits>
#include <type_traits>

namespace audesp::incorporation {

namespace reenvio = xml::cadastroscontabeis_reenvio;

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

QString resendFileName(const QString& empresa, const QString& year, int month) {
    return QStringLiteral("CadastrosContabeis_A_Reenvio_entidade_durv_") + empresa + QLatin1Char('_') + year +
           QLatin1Char('_') + resendMonths().value(month) + QStringLiteral(".XML");
}

// An entity whose flag is empty is no exception: the main entity never comes in.
Sql resendEntityLookup() {
    return Sql("SELECT EMPRESA, NOME FROM TABEMPRESA WHERE COALESCE(GERA_AUDESP, '') <> 'S' AND "
               "EMPRESA <> (SELECT CADCLI.EMPRESA FROM CADCLI) ORDER BY NOME");
}

RegisterValueError::RegisterValueError(const QString& section, const QString& codigo, const QString& column,
                                       const QString& value)
    : std::runtime_error("register value is no whole number"),
      m_message(QStringLiteral("O valor \"") + value + QStringLiteral("\" da coluna ") + column +
                QStringLiteral(" do registro ") + codigo + QStringLiteral(" de ") + section +
                QStringLiteral(" não é um número inteiro válido. O arquivo não foi gerado.")) {}

namespace {

// The current staging row as the sections read it.
class Row {
public:
    Row(ClientDataSet& rows, const char* section) : m_rows(rows), m_section(QString::fromLatin1(section)) {}

    // The column's text; a date column as the court writes dates.
    QString text(const char* column) const {
        const Field field = m_rows.fieldByName(QString::fromLatin1(column));
        if (field.type() == FieldType::Date)
            return field.isNull() ? QString() : field.asDate().toString(QStringLiteral("yyyy-MM-dd"));
        return field.asString();
    }
    bool filled(const char* column) const { return !text(column).trimmed().isEmpty(); }
    // The column read as a whole number.
    qint32 integer(const char* column) const { return checked(column, text(column).trimmed()); }
    // The column's digits as a whole number: separators and leading zeros go, the digits of a year
    // after a slash stay.
    QString digits(const char* column) const {
        return QString::number(checked(column, APENAS_DIGITOS(text(column))));
    }

private:
    qint32 checked(const char* column, const QString& value) const {
        bool ok = false;
        const qint64 number = value.toLongLong(&ok);
        if (!ok || number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<qint32>::max())
            throw RegisterValueError(m_section, m_rows.fieldByName(QStringLiteral("CODIGO")).asString(),
                                     QString::fromLatin1(column), text(column));
        return static_cast<qint32>(number);
    }

    ClientDataSet& m_rows;
    QString m_section;
};

template <class Item> Item addRegister(reenvio::TXMLListaCadastros_t lista, const char* tag, const Row& row) {
    Item item = lista.AddChild<Item>(tag);
    item.setOperacaoCadastro(row.text("OPERACAO"));
    return item;
}

// The identification's one child by the document type: 01 CNPJ, 02 CPF, 03 special, any other a
// generic inscription.
void identify(reenvio::TXMLIdentificacaoCadastral_t identification, const QString& tipo,
              const QString& numero) {
    const auto fill = [&](auto document) {
        document.setTipo(tipo);
        document.setNumero(numero);
    };
    const QString kind = tipo.trimmed();
    if (kind == u"01")
        fill(identification.CNPJ());
    else if (kind == u"02")
        fill(identification.CPF());
    else if (kind == u"03")
        fill(identification.IdentificacaoEspecial());
    else
        fill(identification.InscricaoGenerica());
}

void codigoAplicacao(reenvio::TXMLListaCadastros_t lista, const Row& row) {
    auto r = addRegister<reenvio::TXMLCodigoAplicacao_t>(lista, "CodigoAplicacao", row);
    if (row.text("FUNDEB").trimmed() == u"N") {
        r.setCodigoAplicacaoFixo(row.integer("FIXO"));
        r.setCodigoAplicacaoVariavel(row.integer("VARIAVEL"));
    } else {
        r.setCodigoAplicacaoFixoFundeb(row.integer("FIXO"));
        r.setCodigoAplicacaoVariavelFundeb(row.integer("VARIAVEL"));
    }
    r.setNomeCodigoAplicacao(row.text("NOME"));
}

void domicilioBancario(reenvio::TXMLListaCadastros_t lista, const Row& row) {
    auto r = addRegister<reenvio::TXMLDomicilioBancario_t>(lista, "DomicilioBancario", row);
    r.setCodigoBanco(row.text("CODIGOBANCO"));
    r.setCodigoAgencia(row.text("CODIGOAGENCIA"));
    if (row.filled("DVCODIGOAGENCIA"))
        r.setDVCodigoAgencia(row.text("DVCODIGOAGENCIA"));
    r.setNomeAgencia(row.text("NOMEAGENCIA"));
    r.setContaCorrente(row.text("CONTACORRENTE"));
    if (row.filled("DVCONTACORRENTE"))
        r.setDVContaCorrente(row.text("DVCONTACORRENTE"));
    r.setTipoContaCorrente(row.integer("TIPOCONTACORRENTE"));
    r.setNomeContaCorrente(row.text("NOMECONTACORRENTE"));
    r.setCodigoFonteRecursos(row.text("CODFONTEREC"));
    if (row.filled("CODIGOAPLICACAO"))
        r.setCodigoAplicacao(row.text("CODIGOAPLICACAO"));
}

void credorFornecedor(reenvio::TXMLListaCadastros_t lista, const Row& row) {
    auto r = addRegister<reenvio::TXMLCredorFornecedorDevedor_t>(lista, "CredorFornecedorDevedor", row);
    identify(r.Identificacao(), row.text("TIPO"), row.text("NUMERO"));
    r.setNome(row.text("NOME"));
    if (row.filled("LOGRADOURO") || row.filled("BAIRRO") || row.filled("CIDADE") || row.filled("UF") ||
        row.filled("CEP")) {
        auto endereco = r.Endereco();
        if (row.filled("LOGRADOURO"))
            endereco.setLogradouro(row.text("LOGRADOURO"));
        if (row.filled("BAIRRO"))
            endereco.setBairro(row.text("BAIRRO"));
        if (row.filled("CIDADE"))
            endereco.setCidade(row.text("CIDADE"));
        if (row.filled("UF"))
            endereco.setUF(row.text("UF"));
        if (row.filled("CEP"))
            endereco.setCEP(row.text("CEP"));
    }
    if (row.filled("FORNECIMENTO"))
        r.setFornecimento(row.text("FORNECIMENTO"));
}

void inscricaoGenerica(reenvio::TXMLListaCadastros_t lista, const Row& row) {
    auto r = addRegister<reenvio::TXMLInscricaoGenerica_t>(lista, "InscricaoGenerica", row);
    auto inscricao = r.InscricaoGenerica();
    inscricao.setTipo(row.text("TIPO"));
    inscricao.setNumero(row.text("NUMERO"));
    r.setNome(row.text("NOME"));
}

void historicoEmpenho(reenvio::TXMLListaCadastros_t lista, const Row& row) {
    auto r = addRegister<reenvio::TXMLHistoricoEmpenho_t>(lista, "HistoricoEmpenho", row);
    auto empenho = r.NumeroEmpenho();
    empenho.setNumero(row.text("NUMERO"));
    empenho.setAno(row.text("ANO"));
    r.setUnidadeOrcamentaria(row.integer("UO"));
    r.setUnidadeExecutora(row.integer("UE"));
    if (row.filled("NUMEROCONTRATO") || row.filled("ANOCONTRATO")) {
        auto contrato = r.NumeroContrato();
        if (row.filled("NUMEROCONTRATO"))
            contrato.setNumero(row.text("NUMEROCONTRATO"));
        if (row.filled("ANOCONTRATO"))
            contrato.setAno(row.text("ANOCONTRATO"));
    }
    r.setHistorico(row.text("HISTORICO"));
}

void convenioInicial(reenvio::TXMLListaCadastros_t lista, const Row& row) {
    auto r = addRegister<reenvio::TXMLConvenioInicial_t>(lista, "ConvenioInicial", row);
    auto numero = r.Numero();
    numero.setNumero(row.digits("NUMEROCONVENIO"));
    numero.setAno(row.text("ANOCONVENIO"));
    r.setTipoConvenio(row.text("TIPOCONVENIO"));
    r.setOrgaoConcedente(row.text("ORGAOCONCEDENTE"));
    r.setFonteRecursos(row.text("FONTERECURSO"));
    r.setCodigoAplicacao(row.text("CODIGOAPLICACAO"));
    identify(r.IdentificacaoFavorecido(), row.text("TIPODOCUMENTO"), row.text("NUMERODOCUMENTO"));
    auto legislacao = r.Legislacao();
    legislacao.setTipo(row.integer("TIPOLEGISLACAO"));
    legislacao.setNumero(row.text("NUMEROLEGISLACAO"));
    r.setNumeroProcessoNoOrgao(row.text("NUMEROPROCESSOORGAO"));
    r.setDataAssinatura(row.text("DATAASSINATURA"));
    r.setDataTermino(row.text("DATATERMINO"));
    r.setObjeto(row.text("OBJETO"));
}

void contratoInicial(reenvio::TXMLListaCadastros_t lista, const Row& row) {
    auto r = addRegister<reenvio::TXMLContratoInicial_t>(lista, "ContratoInicial", row);
    auto numero = r.Numero();
    numero.setNumero(row.digits("NUMEROCONTRATO"));
    numero.setAno(row.text("ANOCONTRATO"));
    r.setTipoContratacao(row.integer("TIPOCONTRATACAO"));
    identify(r.IdentificacaoContratado(), row.text("TIPODOCUMENTO"), row.text("NUMERODOCUMENTO"));
    r.setNumeroProcessoNoOrgao(row.text("NUMEROPROCESSOORGAO"));
    r.setObjeto(row.text("OBJETO"));
    r.setDataAssinatura(row.text("DATAASSINATURA"));
    r.setDataTermino(row.text("DATATERMINO"));
}

// Both amendment tables keep the amended agreement's or contract's number in NUMEROCONVENIO.
template <class Item>
void termoAditivo(reenvio::TXMLListaCadastros_t lista, const char* tag, const Row& row) {
    auto r = addRegister<Item>(lista, tag, row);
    r.setNumeroTermo(row.text("NUMEROTERMO"));
    r.setAnoEmissao(row.text("ANOEMISSAO"));
    auto numero = [&r] {
        if constexpr (std::is_same_v<Item, reenvio::TXMLTermosAditivosConvenio_t>)
            return r.NumeroConvenio();
        else
            return r.NumeroContrato();
    }();
    numero.setNumero(row.digits("NUMEROCONVENIO"));
    numero.setAno(row.text("ANOCONVENIO"));
    r.setDescricaoAlteracao(row.text("DESCRICAOALTERACAO"));
    r.setDataAssinatura(row.text("DATAASSINATURA"));
}

void termoConvenio(reenvio::TXMLListaCadastros_t lista, const Row& row) {
    termoAditivo<reenvio::TXMLTermosAditivosConvenio_t>(lista, "TermosAditivosConvenio", row);
}

void termoContrato(reenvio::TXMLListaCadastros_t lista, const Row& row) {
    termoAditivo<reenvio::TXMLTermosAditivosContrato_t>(lista, "TermosAditivosContrato", row);
}

// The nine sections in the document's order: the element (also the log row's description), the
// staging table and how a row becomes a register.
struct Section {
    const char* element;
    const char* table;
    void (*fill)(reenvio::TXMLListaCadastros_t, const Row&);
};

constexpr Section kSections[] = {
    {"CodigoAplicacao", "ADP_CAD_APLICACAO", codigoAplicacao},
    {"DomicilioBancario", "ADP_CAD_BANCARIO", domicilioBancario},
    {"CredorFornecedorDevedor", "ADP_CAD_FORNECEDOR", credorFornecedor},
    {"InscricaoGenerica", "ADP_CAD_GENERICA", inscricaoGenerica},
    {"HistoricoEmpenho", "ADP_CAD_HISTORICO", historicoEmpenho},
    {"ConvenioInicial", "ADP_CAD_CONVENIOINICIAL", convenioInicial},
    {"ContratoInicial", "ADP_CAD_CONTRATOINICIAL", contratoInicial},
    {"TermosAditivosConvenio", "ADP_CAD_ADCONVENIO", termoConvenio},
    {"TermosAditivosContrato", "ADP_CAD_ADCONTRATO", termoContrato},
};

} // namespace

EntityResendDocument::EntityResendDocument(FbAttachment& db, generation::RunLog& log,
                                           const xml::CourtDocumentWriter& writer, QDate today)
    : m_db(db), m_log(log), m_writer(writer), m_today(today) {}

std::optional<QString> EntityResendDocument::entityName(const QString& empresa) {
    bool number = false;
    const int code = empresa.trimmed().toInt(&number);
    if (!number)
        return std::nullopt;
    return generation::query::firstText(m_db, Sql("SELECT NOME FROM TABEMPRESA WHERE EMPRESA = ? AND "
                                                  "COALESCE(GERA_AUDESP, '') <> 'S' AND "
                                                  "EMPRESA <> (SELECT CADCLI.EMPRESA FROM CADCLI)",
                                                  code));
}

ResendOutcome EntityResendDocument::generate(int month, const QString& entidade, const QString& label) {
    UserInteraction& ui = m_log.ui();
    if (month < 0 || month > 12) {
        ui.information(QStringLiteral("Informe o Mês de Referência!!! "));
        return ResendOutcome::NoMonth;
    }
    if (entidade.trimmed().isEmpty()) {
        ui.information(QStringLiteral("Informe a Entidade a ser Gerada!!!"));
        return ResendOutcome::NoEntity;
    }
    m_log.clear();
    m_log.setNewRowImage(generation::LogImage::Filling);
    generation::RunEnv env{m_db, m_log};
    try {
        const QString year =
            generation::query::firstText(m_db, "SELECT MEXER FROM CADCLI").value_or(QString());
        const QString cgc = generation::query::firstText(m_db, "SELECT CGC FROM CADCLI").value_or(QString());
        const QString folder = CAMINHO(cgc, QStringLiteral("DIR") + year);
        const QString fileName = resendFileName(entidade.trimmed(), year, month);
        const QString municipio = codigoMunicipio(CAMINHO(cgc, QStringLiteral("SIAFI_CODIGO"))).trimmed();
        if (municipio.isEmpty()) {
            ui.warning(
                QStringLiteral("O código SIAFI não foi definido! Entre nas configurações iniciais e informe "
                               "o código SIAFI do município!"));
            return ResendOutcome::NoMunicipality;
        }
        if (folder.trimmed().isEmpty()) {
            ui.warning(
                QStringLiteral("O diretório  onde serão salvos os arquivos XML não foi especificado! Entre "
                               "na opção \"Configurações Iniciais\" e  especifique!"));
            return ResendOutcome::NoFolder;
        }
        const int codigoEntidade = generation::RETORNA_ENTIDADE(m_db, entidade.trimmed());
        // The old file stays until the new one is complete: the writer replaces it only then.
        generation::DocumentOutput output(
            env, m_writer, folder,
            {.fileName = fileName,
             .schemaName = QStringLiteral("AUDESP_CADASTROSCONTABEIS_") + year + QStringLiteral("_A"),
             .tipoDocumento = QStringLiteral("CADASTROS-CONTABEIS")});
        m_filePath = output.filePath();

        m_log.setCurrentDocument(fileName);
        m_log.setSectionTotal(1);
        m_log.setRunTotal(1 + static_cast<int>(std::size(kSections)));
        m_log.Insere(QStringLiteral("Descritor"));
        auto root = output.create<reenvio::TXMLCadastrosContabeis_t>(reenvio::kCadastrosContabeis,
                                                                     {.anoExercicio = year,
                                                                      .entidade = codigoEntidade,
                                                                      .municipio = municipio,
                                                                      .dataCriacao = m_today});
        m_log.setCurrentImage(generation::LogImage::Generated);
        m_log.stepSection();

        ClientDataSet rows(QStringLiteral("CdsConjunto"));
        for (const Section& section : kSections) {
            rows.close();
            openQuery(rows, m_db,
                      Sql("SELECT * FROM ") + Sql::identifier(QString::fromLatin1(section.table)) +
                          Sql(" WHERE REENVIO = ? AND ENTIDADE_DURV = ? ORDER BY CODIGO ASCENDING",
                              stagingMonthCode(month), entidade.trimmed().toInt()));
            m_log.setSectionTotal(rows.recordCount());
            m_log.Insere(QString::fromLatin1(section.element));
            ui.keepResponsive();
            const Row row(rows, section.element);
            for (rows.first(); !rows.eof(); rows.next()) {
                section.fill(root.ListaCadastros(), row);
                m_log.stepSection();
            }
            rows.close();
            m_log.setCurrentImage(generation::LogImage::Generated);
        }
        m_log.completeRun();
        if (output.save() == generation::StepResult::NotWritten)
            return ResendOutcome::Failed;
    } catch (const RegisterValueError& error) {
        m_log.setCurrentImage(generation::LogImage::Incorrect);
        m_log.addError(QStringLiteral("ERRO: ") + error.message());
        ui.warning(error.message());
        return ResendOutcome::Failed;
    } catch (const std::exception& error) {
        m_log.setCurrentImage(generation::LogImage::Incorrect);
        generation::reportError(env, error);
        return ResendOutcome::Failed;
    }
    ui.information(QStringLiteral("Arquivo Gerado com Sucesso!!!"));
    ui.information(QStringLiteral("O ARQUIVO DEVERÁ SER ENVIADO PELO USUÁRIO AUDESP DA ENTIDADE ") + label +
                   QStringLiteral("!!!"));
    return ResendOutcome::Generated;
}

} // namespace audesp::incorporation
