/*
 * Sends the suppliers that the journal names for the first time in the period, as creditors or, in
 * XML mode and for certain kinds of document, as generic inscriptions. begin() loads the keys of
 * suppliers named before the period; fill() then lets once() compare each row with those and with
 * the keys already in this document, before it adds an item. Both sides build key and content with
 * the same two helpers, and fill() must choose the kind of identification by the same tests as the
 * key. Two separate functions change the register itself: one rewrites document numbers in their
 * punctuated form, the other offers to delete unnamed suppliers that nothing uses.
 */
#include "core/app/UserInteraction.h"
#include "core/data/ClientDataSet.h"
#include "core/data/ClientDataSetFb.h"
#include "core/db/DbError.h"
#include "core/db/FbAttachment.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"
#include "core/text/Utils.h"
#include "generation/Queries.h"
#include "generation/RunEnv.h"
#include "generation/RunLog.h"
#include "monthly/CadastrosRules.h"
#include "monthly/CadastrosSection.h"
#include "monthly/CadastrosSections.h"

#include <map>
#include <utility>
#include <vector>

namespace audesp::monthly {

namespace {

// Kinds of document the court takes as generic inscriptions, in XML mode.
bool inscricaoGenerica(const QString& codtip) {
    // Compared as exact text, so "4" is not "04"; the callers trim the value first.
    static const QStringList kKinds{QStringLiteral("04"), QStringLiteral("05"), QStringLiteral("06"),
                                    QStringLiteral("07"), QStringLiteral("08"), QStringLiteral("09")};
    return kKinds.contains(codtip);
}

// The key the court knows a supplier by, as the document identifies it (a generic inscription's
// kind and number, else its CNPJ, CPF or special identification), and how the lines name it.
struct CreditorKey {
    // Starts with the kind of identification, so equal digits of different kinds do not meet:
    // "02/" for a CPF, "G05/" for a generic inscription of kind 05.
    QString key;
    QString named; // "CNPJ 11222333000181"
};

CreditorKey creditorKey(bool xmlMode, ClientDataSet& row) {
    const QString codtip = text(row, "CODTIP").trimmed();
    // Digits alone are compared, so 11.222.333/0001-81 and 11222333000181 give one key.
    const QString documento = APENAS_DIGITOS(text(row, "INSMF"));
    const QString especial = APENAS_DIGITOS(text(row, "CODIF"));
    // With fewer than ten digits the document counts as absent and the supplier's own code takes
    // its place. fill() applies the same limit; if one changes without the other, the key checked
    // is no longer the one sent.
    const bool semDocumento = documento.size() < 10;
    // Tested before the length: in XML mode a supplier of kind 05 is a generic inscription even
    // with 14 digits. Outside XML mode the same supplier is keyed by the length of its document.
    if (xmlMode && inscricaoGenerica(codtip)) {
        const QString numero = semDocumento ? especial : documento;
        return {QStringLiteral("G") + codtip + QLatin1Char('/') + numero,
                QStringLiteral("INSCRIÇÃO GENÉRICA ") + codtip + QLatin1Char(' ') + numero};
    }
    if (semDocumento)
        return {QStringLiteral("03/") + especial, QStringLiteral("IDENTIFICAÇÃO ESPECIAL ") + especial};
    // Fourteen digits or more make a CNPJ. Ten to thirteen fall through to the CPF below, where
    // 1234567890 is padded to the key 02/01234567890.
    if (documento.size() > 13)
        return {QStringLiteral("01/") + ZEROS_ESQUERDA(14, documento),
                QStringLiteral("CNPJ ") + ZEROS_ESQUERDA(14, documento)};
    return {QStringLiteral("02/") + ZEROS_ESQUERDA(11, documento),
            QStringLiteral("CPF ") + ZEROS_ESQUERDA(11, documento)};
}

// What a supplier's register sends besides its key.
QString creditorContent(ClientDataSet& row) {
    // Two suppliers with one key count as the same when these texts are equal. A column that
    // fill() starts to send has to be added here too, or suppliers differing in that column alone
    // would pass as equal and one would be left out.
    QStringList values;
    for (const char* column : {"NOME", "ENDER", "NUMERO", "BAIRRO", "CEPCI", "UF", "CEP", "CODTIP"})
        values << text(row, column).trimmed();
    // The separator keeps the borders between values: without it "AB" followed by "C" would equal
    // "A" followed by "BC".
    return values.join(QChar(0x1f));
}

// ---- Creditors and generic inscriptions: every supplier the journal (of any entity) names for the
// first time in the period, each court key once ----

class CredorFornecedorSection : public CadastrosSection {
public:
    QString name() const override { return QStringLiteral("CredorFornecedorDevedor"); }

    // The keys the court holds from the suppliers earlier months sent (those the journal named
    // before the period), read once.
    void begin(SectionRun& run) override {
        m_keys.clear();
        m_earlier.clear();
        // A re-send is meant to repeat suppliers sent before, so the earlier keys stay empty and
        // cannot hold one back. Repeats within the document are still caught through m_keys.
        if (run.reenvio())
            return;
        ClientDataSet earlier;
        // Adding 0 leaves the date as it is but keeps Firebird from using an index on DATAE for
        // this condition. The order by code decides which supplier owns a shared key in the loop
        // below.
        openQuery(earlier, run.env.db,
                  Sql("SELECT DESFOR.* FROM DESFOR WHERE DESFOR.CODIF IN (SELECT CONDIA_TCE.CODIF FROM "
                      "CONDIA_TCE WHERE CONDIA_TCE.CODIF IS NOT NULL AND CONDIA_TCE.DATAE + 0 < ? GROUP BY "
                      "CONDIA_TCE.CODIF) ORDER BY DESFOR.CODIF",
                      run.periodStart()));
        // try_emplace keeps the first entry: if suppliers 10 and 25 share a CNPJ, the key stays
        // with 10. The content is what the register holds now, as the rows are read from DESFOR.
        for (earlier.first(); !earlier.eof(); earlier.next())
            m_earlier.try_emplace(creditorKey(run.xmlMode(), earlier).key, text(earlier, "CODIF").trimmed(),
                                  creditorContent(earlier));
    }

    // The supplier register is shared by the entities: no entity condition.
    Sql monthStatement(const SectionRun& run, const Sql&) const override {
        // namingRows() counts by the same condition on C.CODIF, so the suppliers it takes as sent
        // are those selected here.
        return "SELECT DESFOR.* FROM DESFOR WHERE " + firstNamedIn(run, "CODIF", "DESFOR.CODIF") +
               " ORDER BY DESFOR.CODIF";
    }

    Sql resendStatement(const SectionRun& run, const Sql&) const override {
        return Sql("SELECT DESFOR.* FROM DESFOR WHERE REENVIO = ? ORDER BY DESFOR.CODIF", run.monthNumber());
    }

    QString registro(ClientDataSet& row) const override {
        return QStringLiteral("FORNECEDOR ") + text(row, "CODIF");
    }

    // The suppliers the journal (of any entity) names in the period: those it names for the first
    // time are in the document; one the register has that an earlier month named is out; one it
    // lacks is named.
    std::vector<generation::RowSource> namingRows(const SectionRun& run) const override {
        if (run.reenvio())
            return {};
        const Sql registered = "EXISTS (SELECT 1 FROM DESFOR F WHERE F.CODIF = C.CODIF)";
        const Sql firstNamed = firstNamedIn(run, "CODIF", "C.CODIF");
        // Only a supplier the register lacks can be named: the others' entries are not read again.
        Sql only = "1 = 1";
        // When the period's codes are at hand, the ones the register lacks are found first and the
        // journal is read for those alone. Without them the filter stays "1 = 1" and the
        // conditions below sort out every row.
        if (const auto& named = run.firstNamed()) {
            const std::vector<FbValue> missing =
                notFound(run, named->periodCodif, "SELECT F.CODIF FROM DESFOR F WHERE ", "F.CODIF");
            // With no code missing there is nothing to name, and the list passed to inValues()
            // below is never empty.
            if (missing.empty())
                return {};
            only = inValues("J.CODIF", missing);
        }
        std::vector<generation::RowColumn> columns{{QString(), Sql("C.CODIF")}};
        for (generation::RowColumn& column : journalValueColumns(false))
            columns.push_back(std::move(column));
        return {generation::RowSource{
            QStringLiteral("Fornecedor"),
            journalValues(run, {"CODIF"}, false, only),
            "1 = 1",
            generation::countedWhen(registered + " AND " + firstNamed),
            {registered + " AND NOT " + firstNamed},
            {{"NOT " + registered, QStringLiteral("fornecedor que o cadastro de fornecedores não tem")}},
            std::move(columns),
        }};
    }

    void fill(SectionRun& run, ClientDataSet& row) override {
        // Asked before an item is added, so a supplier held back leaves nothing behind in the
        // document.
        if (!once(run, row))
            return;
        const QString codif = text(row, "CODIF");
        const QString nome = text(row, "NOME");
        const QString codtip = text(row, "CODTIP").trimmed();
        const QString documento = APENAS_DIGITOS(text(row, "INSMF"));
        const bool semDocumento = documento.size() < 10;
        // This form of the name is both sent and measured by checkNome(). The cut to 100
        // characters comes before the accents are removed.
        const QString n = REMOVE_ACENTOS(nome.left(100)).toUpper();

        // A generic inscription carries no address, so the method ends here and the address checks
        // further down do not apply to it.
        if (run.xmlMode() && inscricaoGenerica(codtip)) {
            auto item = run.lista().InscricaoGenerica().AddInOrder();
            auto inscricao = item.InscricaoGenerica();
            inscricao.setTipo(codtip);
            inscricao.setNumero(semDocumento ? APENAS_DIGITOS(codif) : documento);
            item.setNome(n);
            checkNome(run, codif, n);
            item.setOperacaoCadastro(run.operacao(row));
            return;
        }

        auto item = run.lista().CredorFornecedorDevedor().AddInOrder();
        auto identificacao = item.Identificacao();
        if (semDocumento) {
            auto especial = identificacao.IdentificacaoEspecial();
            especial.setTipo(QStringLiteral("03"));
            especial.setNumero(APENAS_DIGITOS(codif));
        } else if (documento.size() > 13) {
            // Numbers with 14 digits or more arrive here, so the length check below names the
            // longer ones. The item keeps its number either way; the line marks the section as
            // incorrect.
            auto cnpj = identificacao.CNPJ();
            cnpj.setTipo(QStringLiteral("01"));
            cnpj.setNumero(ZEROS_ESQUERDA(14, documento));
            if (documento.size() != 14)
                invalid(run, QStringLiteral("ERRO:CADASTRO FORNECEDOR - CNPJ INVÁLIDO(") + documento +
                                 QStringLiteral(") COD:") + codif + QStringLiteral(" NOME:") + nome);
        } else {
            auto cpf = identificacao.CPF();
            cpf.setTipo(QStringLiteral("02"));
            cpf.setNumero(ZEROS_ESQUERDA(11, documento));
            // The length is taken before padding: a document of ten digits goes out with a leading
            // zero and is still reported, as are those of 12 and 13 digits.
            if (documento.size() != 11)
                invalid(run, QStringLiteral("ERRO:CADASTRO FORNECEDOR - CPF INVÁLIDO(") + documento +
                                 QStringLiteral(") COD:") + codif + QStringLiteral(" NOME:") + nome);
        }
        item.setNome(n);
        checkNome(run, codif, n);

        const QString naoDefinido = QStringLiteral("Nao definido");
        auto endereco = item.Endereco();
        const QString ender = text(row, "ENDER");
        const QString logradouro = REMOVE_ACENTOS(ender);
        if (logradouro.isEmpty()) {
            endereco.setLogradouro(naoDefinido);
        } else {
            // Street and number are joined before the length is measured: "R A" with number 1
            // gives "R A 1", five characters, and passes, while the same street without a number
            // gives four and is reported. The placeholder for an empty street is not measured.
            const QString comNumero = logradouro + QLatin1Char(' ') + REMOVE_ACENTOS(text(row, "NUMERO"));
            endereco.setLogradouro(comNumero);
            if (comNumero.size() < 5)
                invalid(run,
                        QStringLiteral("ERRO:CADASTRO FORNECEDOR - LOGRADOURO NÃO PODE TER MENOS DE CINCO "
                                       "CARACTERES - COD:") +
                            codif + QStringLiteral(" - LOGRADOURO:") + REMOVE_ACENTOS(ender.left(100)));
        }
        const QString bairro = text(row, "BAIRRO");
        endereco.setBairro(bairro.isEmpty() ? naoDefinido : REMOVE_ACENTOS(bairro));
        // An empty district has been replaced by the placeholder and is accepted; one of one or
        // two characters is sent as it is and reported.
        if (!bairro.isEmpty() && bairro.size() < 3)
            invalid(run,
                    QStringLiteral(
                        "ERRO:CADASTRO FORNECEDOR - BAIRRO NÃO PODE TER MENOS DE TRÊS CARACTERES - COD:") +
                        codif + QStringLiteral(" - BAIRRO:") + REMOVE_ACENTOS(bairro.left(100)));
        const QString cidade = REMOVE_ACENTOS(text(row, "CEPCI"));
        endereco.setCidade(cidade.isEmpty() ? naoDefinido : cidade);
        const QString uf = text(row, "UF");
        // A copy goes to VALIDA_UF so that the error line can still show the state as the register
        // has it. When the check fails, the item gets no state.
        QString estado = uf;
        if (VALIDA_UF(estado))
            endereco.setUF(estado);
        else
            invalid(run, QStringLiteral("ERRO: MÓDULO CONTAS- FORNECEDOR - ") + codif + QLatin1Char(' ') +
                             nome + QStringLiteral("->ERRO: ESTADO INVÁLIDO->") + uf);
        QString cep = text(row, "CEP");
        // cep is read after the call, so any change FORMATA_CEP makes to it is what goes out. A
        // code it refuses is replaced by zeros without a line in the log.
        endereco.setCEP(FORMATA_CEP(cep) ? cep : QStringLiteral("00000-000"));
        // The supplier's name again, here neither cut to 100 characters nor put in capitals.
        item.setFornecimento(REMOVE_ACENTOS(nome));
        item.setOperacaoCadastro(run.operacao(row));
    }

private:
    // Whether the supplier goes out: a key the court holds from an earlier month, or that this
    // document sends already, goes out once where the supplier sends the same, and is named
    // otherwise (the supplier then goes out, and the section is incorrect).
    bool once(SectionRun& run, ClientDataSet& row) {
        const QString codif = text(row, "CODIF").trimmed();
        const CreditorKey key = creditorKey(run.xmlMode(), row);
        const QString content = creditorContent(row);
        // An earlier key under this same code is no repeat, hence the comparison of codes. Equal
        // content ends in a note and the supplier stays out; different content marks the section,
        // and the supplier goes on to the check within this document.
        if (const auto earlier = m_earlier.find(key.key);
            earlier != m_earlier.end() && earlier->second.first != codif) {
            if (earlier->second.second == content) {
                run.env.log.addNote(QStringLiteral("FORNECEDOR ") + codif +
                                    QStringLiteral(" NÃO ENVIADO: O SEU ") + key.named +
                                    QStringLiteral(" JÁ FOI ENVIADO AO TRIBUNAL COM O FORNECEDOR ") +
                                    earlier->second.first + QStringLiteral(", COM OS MESMOS DADOS."));
                // Leaves before m_keys.add(), so a supplier that is not sent does not claim the
                // key for this document.
                return false;
            }
            invalid(
                run,
                QStringLiteral("ERRO:CADASTRO FORNECEDOR - ") + key.named +
                    QStringLiteral(" DO FORNECEDOR ") + codif +
                    QStringLiteral(" JÁ FOI ENVIADO AO TRIBUNAL COM O FORNECEDOR ") + earlier->second.first +
                    QStringLiteral(" EM MÊS ANTERIOR, COM OUTROS DADOS: O TRIBUNAL O RECEBERIA DUAS VEZES. "
                                   "Solução: ENVIE A ALTERAÇÃO DO FORNECEDOR ") +
                    earlier->second.first + QStringLiteral(" PELO REENVIO DE CADASTROS OU CORRIJA O ") +
                    QStringLiteral("DOCUMENTO DO FORNECEDOR ") + codif + QLatin1Char('.'));
        }
        // add() reports a repeat when the document already has the key. If suppliers 10 and 25
        // share a CNPJ and 10 comes first, 25 is left out with a note when the data match;
        // otherwise both go out and the section is marked.
        if (const std::optional<CourtKeys::Repeat> repeat = m_keys.add(key.key, codif, content)) {
            if (repeat->same) {
                run.env.log.addNote(QStringLiteral("FORNECEDOR ") + codif +
                                    QStringLiteral(" NÃO ENVIADO: O SEU ") + key.named +
                                    QStringLiteral(" VAI NO FORNECEDOR ") + repeat->firstCode +
                                    QStringLiteral(", COM OS MESMOS DADOS."));
                return false;
            }
            invalid(run,
                    QStringLiteral("ERRO:CADASTRO FORNECEDOR - ") + key.named +
                        QStringLiteral(" NOS FORNECEDORES ") + repeat->firstCode + QStringLiteral(" E ") +
                        codif +
                        QStringLiteral(", COM DADOS DIFERENTES: O TRIBUNAL RECEBERIA O MESMO CREDOR DUAS "
                                       "VEZES. Solução: UNIFIQUE OS CADASTROS OU CORRIJA O DOCUMENTO DE UM "
                                       "DELES."));
        }
        return true;
    }

    // The keys of the document being built, filled by once() as suppliers pass and emptied by
    // begin().
    CourtKeys m_keys;
    // The keys the court holds from earlier months -> the supplier sent with each and what it sent.
    std::map<QString, std::pair<QString, QString>> m_earlier;

    static void invalid(SectionRun& run, const QString& line) {
        run.error(line);
        // The error line alone leaves the section's state as it is; this call makes it incorrect.
        run.mark();
    }

    static void checkNome(SectionRun& run, const QString& codif, const QString& n) {
        // Measures the name as sent: "JOAO" has four characters and is reported, though its item
        // stays in the document.
        if (n.size() < 5)
            invalid(run,
                    QStringLiteral("ERRO:CADASTRO FORNECEDOR - NOME NÃO PODE TER MENOS DE CINCO CARACTERES - "
                                   "COD:") +
                        codif + QStringLiteral(" - NOME:") + n);
    }
};

// The unnamed suppliers nothing names: what the offer counts is exactly what it deletes.
Sql unnamedAndUnused() {
    // Starts at FROM so that callers can put SELECT COUNT(*) or DELETE in front. Agreements are
    // searched by both of their supplier columns, favoured and granting party. A further table
    // that refers to suppliers needs its own NOT EXISTS here, or a supplier it uses could be
    // deleted.
    return Sql(" FROM DESFOR WHERE (DESFOR.NOME = '' OR DESFOR.NOME IS NULL) "
               "AND NOT EXISTS (SELECT 1 FROM DESPES WHERE DESPES.CODIF = DESFOR.CODIF) "
               "AND NOT EXISTS (SELECT 1 FROM FCADORC WHERE FCADORC.CODIF = DESFOR.CODIF) "
               "AND NOT EXISTS (SELECT 1 FROM CADPAT WHERE CADPAT.CODIF = DESFOR.CODIF) "
               "AND NOT EXISTS (SELECT 1 FROM CONDIA_TCE WHERE CONDIA_TCE.CODIF = DESFOR.CODIF) "
               "AND NOT EXISTS (SELECT 1 FROM CONTRATOS WHERE CONTRATOS.CODIF = DESFOR.CODIF) "
               "AND NOT EXISTS (SELECT 1 FROM CADCONV WHERE CADCONV.CODIF = DESFOR.CODIF "
               "OR CADCONV.CODIF_CONC = DESFOR.CODIF)");
}

} // namespace

std::unique_ptr<CadastrosSection> credorFornecedorSection() {
    return std::make_unique<CredorFornecedorSection>();
}

void CORRIGE_DOCUMENTOS_FORNECEDORES(generation::RunEnv& env) {
    std::vector<std::pair<std::int32_t, QString>> rewrites;
    {
        // The changes are gathered first and written after this block, when the cursor and its
        // read transaction are gone, so no update runs while the register is still being read.
        FbTransaction tr = env.db.beginRead();
        FbStatement select(tr, "SELECT CODIF, INSMF FROM DESFOR ORDER BY CODIF");
        FbResultSet rs = select.open();
        while (rs.next()) {
            const QString stored = rs.isNull(1) ? QString() : rs.asString(1);
            const std::optional<QString> punctuated = FORMATA_CPF_CNPJ(stored);
            // Rows without a punctuated form, or already stored in it, are left alone, so a
            // repeated run does not write them again. NULL is tested apart because stored is an
            // empty text in that case and could not be told from a truly empty one.
            if (punctuated && (rs.isNull(1) || *punctuated != stored))
                rewrites.emplace_back(rs.asInt(0), *punctuated);
        }
    }
    for (const auto& [codif, insmf] : rewrites) {
        // The try is inside the loop: when one supplier's update fails, the user is warned and the
        // next one is still attempted.
        try {
            generation::query::executePresent(
                env.db, Sql("UPDATE DESFOR SET INSMF = ? WHERE CODIF = ?", insmf, codif));
        } catch (const DbError& e) {
            env.ui().warning(QStringLiteral("Atenção: O seguinte erro ocorreu: \r\r") + e.message() +
                             QStringLiteral("\r\rOperação Cancelada !!!"));
        }
    }
}

void ofereceExcluirFornecedoresSemNome(generation::RunEnv& env) {
    const Sql count = Sql("SELECT COUNT(*)") + unnamedAndUnused();
    // A query without a value counts as zero, and the user is then not asked anything.
    const int quantos = generation::query::firstText(env.db, count).value_or(QString()).toInt();
    if (quantos == 0)
        return;
    if (!env.ui().confirm(
            QStringLiteral("Foram encontrados no cadastro de fornecedores ") + QString::number(quantos) +
            QStringLiteral(" fornecedores sem nome. Esses fornecedores não estão sendo utilizados na "
                           "contabilidade e podem ocasionar erros na geração do arquivo XML.Deseja que "
                           "o sistema elimine-os?")))
        return;
    // The condition is evaluated anew after the answer, so a supplier that has come into use in
    // the meantime is kept. A database error is not caught here and reaches the caller.
    const Sql remove = Sql("DELETE") + unnamedAndUnused();
    generation::query::executePresent(env.db, remove);
}

} // namespace audesp::monthly
