// Times the loading of another entity's documents into the year database against the floor: a bare
// libxml2 parse (xmlReadMemory) of the same bytes. The documents are the third entity's December
// trial balance over the large municipality's chart (about 6,000 accounts) and a registers document
// of 50,000 registers, both written through the document tables, and a current-account detail: the
// demo institute's detail as the driver wrote it (items of every kind) repeated to about 25 MB and
// given to the third entity's December. Each load deletes the month's
// earlier rows, stages every record and commits, as "&Confirmar" does. Prints the best of seven
// runs of each, the median of the runs' ratios to the floor, and peak memory.
// Usage: bench_incorporation [data folder] [registers]

#include "BenchTiming.h"
#include "bindings/BalanceteContabil.h"
#include "bindings/CadastrosContabeis.h"
#include "bindings/DocumentWriter.h"
#include "core/db/FbAttachment.h"
#include "incorporation/IncorporationRun.h"
#include "scale/LargeMunicipality.h"
#include "support/ScriptedInteraction.h"
#include "support/SuiteFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <libxml/parser.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

using namespace audesp;
using namespace audesp::incorporation;
using namespace audesp::bench;

namespace {

// Builds three XML documents in memory, creates a fresh Firebird year database with the entities
// they refer to, and drives each document through IncorporationRun to a commit. One pass over the
// documents measures peak memory; a second alternates bare parses with loads, and both passes go
// through the same loadOnce lambda. The documents' bytes stay in memory throughout, so the parse
// and the load work on identical input. The helpers report failures by throwing, and main turns an
// exception into one line on stderr and exit code 1.
constexpr int Entidade = 3;
// Written both into the documents' headers and into entity 3's CODAUDESP column in main; the two
// have to stay equal for the documents to name the entity they are loaded for.
constexpr int CodigoAudesp = 3003;

// A line "Key:   123 kB" of /proc/self/status, in kB; 0 when missing.
long statusKb(const char* key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // The key must include its colon. With "VmHWM:", the line "VmHWM:   123456 kB" loses its first
    // six characters, is trimmed to "123456 kB", and the part before the space gives 123456. Text
    // that is not a number also gives 0.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qsizetype(std::strlen(key))).trimmed().split(' ').value(0).toLong();
    return 0;
}

// Starts measuring the peak from here: what building the documents took is given back and the
// high-water mark reset (Linux: clear_refs 5).
long resetPeakKb() {
    // Freed heap pages would otherwise stay resident, and a load could reuse them without raising
    // the peak, making its growth look smaller than it is.
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    // The resident size is the baseline to subtract from a later VmHWM, since the reset brings
    // that mark down to what is resident. QFile buffers the byte written above, so it reaches the
    // kernel when the file is closed, at the latest as this function returns.
    return statusKb("VmRSS:");
}

// Writes one movement line per chart row. The amounts come from a running counter, not from random
// numbers, so every start of the benchmark loads the same figures.
QByteArray trialBalance() {
    namespace bcg = xml::contascontabeis;
    xml::TXMLDocument doc;
    auto root = doc.Create<bcg::TXMLBalanceteContabilGeral_t>(
        bcg::kBalanceteContabilGeral, QStringLiteral("AUDESP_CONTASCONTABEIS_2016_A"));
    auto descritor = root.Descritor();
    descritor.setAnoExercicio(QStringLiteral("2016"));
    descritor.setTipoDocumento(QStringLiteral("BALANCETE-ISOLADO-CONTA-CONTABIL"));
    descritor.setEntidade(CodigoAudesp);
    descritor.setMunicipio(QStringLiteral("6101"));
    descritor.setDataCriacaoXML(QDate(2017, 1, 10));
    descritor.setMesExercicio(12);
    int n = 0;
    for (const bench::ChartRow& account : bench::chart()) {
        auto line = root.MovimentoMensal().Add();
        line.CodigoContabil().setContaContabil(account.account.balco);
        line.CodigoContabil().setEntidadeCtb(CodigoAudesp);
        auto movimento = line.MovimentoContabil();
        // The counter is raised here, so credit and debit below use the new value. The first
        // account has n = 1: opening 100,037 cents (1,000.37), credit 12.50, debit 9.90 and a
        // final balance of 997.77. Credit is zero at each multiple of 13 and debit at each
        // multiple of 7.
        const Decimal opening = Decimal::fromCents(100'000 + 37 * ++n);
        const Decimal credit = Decimal::fromCents(1'250 * (n % 13));
        const Decimal debit = Decimal::fromCents(990 * (n % 7));
        movimento.setSaldoInicial(opening);
        movimento.setNatInicial(account.dc == QLatin1Char('C') ? QStringLiteral("C") : QStringLiteral("D"));
        movimento.setMovimentoCredito(credit);
        movimento.setMovimentoDebito(debit);
        movimento.setSaldoFinal((opening + debit - credit).abs());
        // The final nature can repeat the opening one because the balance never crosses zero: the
        // credit is at most 1,250 * 12 = 15,000 cents, while the opening is at least 100,037.
        movimento.setNatFinal(account.dc == QLatin1Char('C') ? QStringLiteral("C") : QStringLiteral("D"));
    }
    return xml::CourtDocumentWriter(QStringLiteral("8.21.16.42"), nullptr).documentBytes(doc, {});
}

// Registers of the nine kinds in turn, each with every leaf the loader reads.
QByteArray registers(int count) {
    namespace cad = xml::cadastroscontabeis2014;
    xml::TXMLDocument doc;
    auto root = doc.Create<cad::TXMLCadastrosContabeis_t>(cad::kCadastrosContabeis,
                                                          QStringLiteral("AUDESP_CADASTROSCONTABEIS_2016_A"));
    auto descritor = root.Descritor();
    descritor.setAnoExercicio(2016);
    descritor.setTipoDocumento(QStringLiteral("CADASTROS-CONTABEIS"));
    descritor.setEntidade(CodigoAudesp);
    descritor.setMunicipio(QStringLiteral("6101"));
    descritor.setDataCriacaoXML(QDate(2017, 1, 10));
    auto lista = root.ListaCadastros();
    const QString operacao = QStringLiteral("INCLUSAO");
    // Kind by kind, in the list's order.
    for (int kind = 0; kind < 9; ++kind)
        for (int i = kind; i < count; i += 9) {
            // Each kind starts at its own index and steps by nine, so n is unique across the whole
            // document. With a count of 20, kind 0 gets 1, 10 and 19, kind 1 gets 2, 11 and 20,
            // and kind 8 gets 9 and 18. The default 50,000 gives kinds 0 to 4 one register more
            // than the rest, 5,556 against 5,555.
            const QString n = QString::number(i + 1);
            switch (kind) {
            case 0: {
                auto r = lista.CodigoAplicacao().Add();
                r.setCodigoAplicacaoFixo(110);
                // The remainder keeps the code within three digits, so codes repeat in a large
                // document: i = 0 and i = 9000 both give 0, while the names still differ.
                r.setCodigoAplicacaoVariavel(i % 1000);
                r.setNomeCodigoAplicacao(QStringLiteral("APLICACAO ") + n);
                r.setOperacaoCadastro(operacao);
                break;
            }
            case 1: {
                auto r = lista.DomicilioBancario().Add();
                r.setCodigoBanco(QStringLiteral("001"));
                r.setCodigoAgencia(QStringLiteral("0123"));
                r.setNomeAgencia(QStringLiteral("CENTRO"));
                r.setContaCorrente(n);
                r.setTipoContaCorrente(1);
                r.setNomeContaCorrente(QStringLiteral("CONTA ") + n);
                r.setCodigoFonteRecursos(QStringLiteral("01"));
                r.setCodigoAplicacao(QStringLiteral("110000"));
                r.setOperacaoCadastro(operacao);
                break;
            }
            case 2: {
                auto r = lista.CredorFornecedorDevedor().Add();
                auto cnpj = r.Identificacao().CNPJ();
                cnpj.setTipo(QStringLiteral("01"));
                // Pads the counter to the 14 digits of a CNPJ, 3 becoming 00000000000003. No check
                // digits are computed.
                cnpj.setNumero(n.rightJustified(14, QLatin1Char('0')));
                r.setNome(QStringLiteral("FORNECEDOR ") + n);
                auto endereco = r.Endereco();
                endereco.setLogradouro(QStringLiteral("RUA ") + n);
                endereco.setBairro(QStringLiteral("CENTRO"));
                endereco.setCidade(QStringLiteral("VILA ESPERANCA"));
                endereco.setUF(QStringLiteral("SP"));
                endereco.setCEP(QStringLiteral("01001-000"));
                r.setFornecimento(QStringLiteral("MATERIAL"));
                r.setOperacaoCadastro(operacao);
                break;
            }
            case 3: {
                auto r = lista.InscricaoGenerica().Add();
                auto inscricao = r.InscricaoGenerica();
                inscricao.setTipo(QStringLiteral("05"));
                inscricao.setNumero(n);
                r.setNome(QStringLiteral("INSCRITO ") + n);
                r.setOperacaoCadastro(operacao);
                break;
            }
            case 4: {
                auto r = lista.HistoricoEmpenho().Add();
                r.NumeroEmpenho().setNumero(n);
                r.NumeroEmpenho().setAno(2016);
                r.setUnidadeOrcamentaria(20);
                r.setUnidadeExecutora(1);
                r.NumeroContrato().setNumero(n);
                r.NumeroContrato().setAno(2016);
                r.setHistorico(QStringLiteral("AQUISICAO DE MATERIAL DE EXPEDIENTE ") + n);
                r.setOperacaoCadastro(operacao);
                break;
            }
            case 5: {
                auto r = lista.ConvenioInicial().Add();
                r.Numero().setNumero(n);
                r.Numero().setAno(2016);
                r.setTipoConvenio(QStringLiteral("1"));
                r.setOrgaoConcedente(QStringLiteral("ESTADO"));
                r.setFonteRecursos(QStringLiteral("02"));
                r.setCodigoAplicacao(QStringLiteral("110000"));
                auto cnpj = r.IdentificacaoFavorecido().CNPJ();
                cnpj.setTipo(QStringLiteral("01"));
                cnpj.setNumero(QStringLiteral("00000000000191"));
                r.Legislacao().setTipo(3);
                r.Legislacao().setNumero(QStringLiteral("10/2016"));
                r.setNumeroProcessoNoOrgao(n + QStringLiteral("/2016"));
                r.setDataAssinatura(QDate(2016, 3, 1));
                r.setDataTermino(QDate(2017, 3, 1));
                r.setObjeto(QStringLiteral("REFORMA ") + n);
                // The digit separators set the cents apart: 100'000'00 cents is 100,000.00. The
                // other amounts in this function are written the same way.
                r.setValorConvenioInicial(Decimal::fromCents(100'000'00));
                r.setOperacaoCadastro(operacao);
                break;
            }
            case 6: {
                auto r = lista.TermosAditivosConvenio().Add();
                r.setNumeroTermo(n);
                r.setAnoEmissao(2016);
                // The amendment's own n serves as the agreement number, so it matches no agreement
                // in this document: the first agreement is number 6 and the first amendment names
                // number 7. The contract amendments below follow the same pattern.
                r.NumeroConvenio().setNumero(n);
                r.NumeroConvenio().setAno(2016);
                r.setDescricaoAlteracao(QStringLiteral("PRAZO"));
                r.setDataAssinatura(QDate(2016, 6, 1));
                r.setValorTermoAditivoConvenio(Decimal::fromCents(500'00));
                r.setOperacaoCadastro(operacao);
                break;
            }
            case 7: {
                auto r = lista.ContratoInicial().Add();
                r.Numero().setNumero(n);
                r.Numero().setAno(2016);
                r.setTipoContratacao(1);
                // Contractors are identified by CPF where suppliers and agreements use CNPJ, so
                // the loader meets both forms of identification.
                auto cpf = r.IdentificacaoContratado().CPF();
                cpf.setTipo(QStringLiteral("02"));
                cpf.setNumero(QStringLiteral("12345678909"));
                r.setNumeroProcessoNoOrgao(n + QStringLiteral("/2016"));
                r.setObjeto(QStringLiteral("LIMPEZA ") + n);
                r.setDataAssinatura(QDate(2016, 1, 2));
                r.setDataTermino(QDate(2016, 12, 31));
                r.setValorContratoInicial(Decimal::fromCents(12'345'67));
                r.setDespesaSemLicitacao(QStringLiteral("1"));
                r.setOperacaoCadastro(operacao);
                break;
            }
            // Only kind 8 arrives here. A further kind needs its own case, and both the bound and
            // the step of the loops above have to change with it.
            default: {
                auto r = lista.TermosAditivosContrato().Add();
                r.setNumeroTermo(n);
                r.setAnoEmissao(2016);
                r.NumeroContrato().setNumero(n);
                r.NumeroContrato().setAno(2016);
                r.setDescricaoAlteracao(QStringLiteral("VALOR"));
                r.setDataAssinatura(QDate(2016, 3, 20));
                r.setValorTermoAditivoContrato(Decimal::fromCents(500'00));
                r.setOperacaoCadastro(operacao);
                break;
            }
            }
        }
    return xml::CourtDocumentWriter(QStringLiteral("8.21.16.42"), nullptr).documentBytes(doc, {});
}

// The demo institute's March detail, its items repeated until the document reaches about 25 MB,
// as the third entity's December.
QByteArray currentAccounts() {
    // The folder macro has to be a string literal supplied by the build, because it is joined to
    // the file name at compile time.
    QFile demo(QStringLiteral(AUDESP_DEMO_ENTITIES_DIR "/INSTITUTO_CONTACORRENTE_MARCO_2016.xml"));
    if (!demo.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + demo.fileName().toStdString());
    QByteArray text = demo.readAll();
    // A plain byte replacement over header and items alike. It has to come before the offsets
    // below are taken, because five digits become four and everything after them shifts.
    text.replace("12347", QByteArray::number(CodigoAudesp));
    text.replace("<gen:MesExercicio>3<", "<gen:MesExercicio>12<");
    const QByteArray open = "<ContasCorrentes>";
    const qsizetype from = text.indexOf(open) + open.size();
    const qsizetype to = text.indexOf("</ContasCorrentes>");
    // A missing opening tag makes indexOf return -1, which leaves from one short of the tag's
    // length; a missing closing tag makes to -1. Both cases end here instead of cutting the text
    // at a wrong place.
    if (from < open.size() || to < from)
        throw std::runtime_error("the demo detail has no item list");
    const QByteArray items = text.mid(from, to - from);
    QByteArray body;
    // The division rounds down, so the repeated items never exceed 25 MB: items of 100,000 bytes
    // are copied 262 times. Reserving the full size avoids reallocating while the copies are
    // appended.
    const qsizetype copies = 25 * 1024 * 1024 / items.size();
    body.reserve(items.size() * copies);
    for (qsizetype i = 0; i < copies; ++i)
        body += items;
    // The left part includes the opening tag and the right part begins at the closing one, so the
    // result still holds a single list under the original header.
    return text.left(from) + body + text.mid(to);
}

// Builds the whole tree and frees it, so the floor includes both costs. XML_PARSE_NONET keeps
// network access out of the measurement.
void bareParse(const QByteArray& text) {
    xmlDocPtr doc = xmlReadMemory(text.constData(), int(text.size()), nullptr, nullptr, XML_PARSE_NONET);
    if (!doc)
        throw std::runtime_error("the bare parse refused the document");
    xmlFreeDoc(doc);
}

// One benchmark case. The text is kept for the whole run because the parses and loads read it from
// here; the path stays empty until main has written the file.
struct Document {
    const char* name;
    TipoArquivo tipo;
    QByteArray text;
    QString path;
};

} // namespace

int main(int argc, char** argv) {
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("bench-data");
    // An argument that is not a number becomes 0, which produces a registers document with an
    // empty list.
    const int count = argc > 2 ? std::atoi(argv[2]) : 50'000;
    QDir().mkpath(folder);
    try {
        FbConnectParams params;
        params.database = QFileInfo(folder + QStringLiteral("/incorporation.fdb")).absoluteFilePath();
        // Removes the database of an earlier start, so that the script creates it anew and no old
        // rows affect the figures.
        QFile::remove(params.database);
        test::createDatabaseFromScript(params.database, QStringLiteral("durv_ano.sql"), {});
        FbAttachment db;
        db.open(params);
        test::RowBuilder(db, QStringLiteral("CADCLI"))
            .set("EMPRESA", 1)
            .set("MEXER", "2016")
            .set("EST", "SP")
            .insert();
        for (const auto& entity : bench::entities()) {
            test::RowBuilder row(db, QStringLiteral("TABEMPRESA"));
            row.set("EMPRESA", entity.empresa).set("NOME", FbValue(entity.nome)).set("TIPO", entity.tipo);
            // Entity 3 takes the code the documents carry in place of the one from the bench's
            // entity list; the other entities keep theirs.
            row.set("CODAUDESP", entity.empresa == Entidade ? CodigoAudesp : entity.codaudesp);
            row.insert();
        }

        Document documents[] = {
            {"trial balance", TipoArquivo::ContasContabeis, trialBalance(), {}},
            {"registers", TipoArquivo::CadastrosContabeis, registers(count), {}},
            {"current-account detail", TipoArquivo::ContasCorrentes, currentAccounts(), {}},
        };
        for (Document& d : documents) {
            // The type number in the name keeps the three documents from overwriting one another.
            d.path = QFileInfo(folder + QStringLiteral("/entidade_DEZEMBRO_%1.xml").arg(int(d.tipo)))
                         .absoluteFilePath();
            QFile file(d.path);
            // A short write counts as a failure too. Each file is closed at the end of its
            // iteration, before the first load begins.
            if (!file.open(QIODevice::WriteOnly) || file.write(d.text) != d.text.size())
                throw std::runtime_error("cannot write " + d.path.toStdString());
        }
        // One load of a document: its time; throws when it is not committed.
        const auto loadOnce = [&db](const Document& d) {
            // The interaction and the run are made anew for each load, so only the database
            // carries over from one to the next.
            test::ScriptedInteraction ui;
            ui.answer(true);
            // Validation is replaced by a constant yes and the text comes from memory, so neither
            // schema checking nor reading the file enters the load time. The bare parse is spared
            // the same work, which keeps the ratio fair.
            IncorporationRun loader(
                IncorporationServices{.db = db,
                                      .ui = ui,
                                      .loaders = recordLoaders(),
                                      .validaXml = [](const QString&, TipoArquivo) { return true; },
                                      .texto = [&d] { return d.text; }},
                ModoCarga::Normal);
            bool committed = false;
            // Only the click is timed, not the construction above. The month is passed as 11,
            // counting from zero, where the documents carry 12 for December.
            const double took = seconds([&] {
                committed =
                    loader
                        .BtnOkClick({Operacao::Inclusao, int(d.tipo), 11, QString::number(Entidade), d.path})
                        .committed;
            });
            // A load that was refused or rolled back did different work, so its time must not
            // reach the results; the messages shown to the user explain the refusal.
            if (!committed)
                throw std::runtime_error(std::string(d.name) +
                                         " not loaded: " + ui.texts().join(QLatin1Char(' ')).toStdString());
            return took;
        };
        // Memory first, before any bare parse has grown the heap: the peak of one load above what
        // the process held with the documents' bytes and the engine open.
        std::vector<long> growthKb;
        // This pass also leaves every document loaded once, so each timed load below has earlier
        // rows to delete and all timed runs do the same work.
        for (const Document& d : documents) {
            const long beforeKb = resetPeakKb();
            loadOnce(d);
            growthKb.push_back(statusKb("VmHWM:") - beforeKb);
        }
        // The index ties each document to its growth, which was stored in the same order.
        for (std::size_t i = 0; i < std::size(documents); ++i) {
            const Document& d = documents[i];
            std::vector<double> floor, load;
            // Parse and load alternate, so each ratio compares two measurements taken close
            // together and a slow spell of the machine tends to affect both.
            for (int run = 0; run < Runs; ++run) {
                floor.push_back(seconds([&] { bareParse(d.text); }));
                load.push_back(loadOnce(d));
            }
            // The ratio comes from the paired runs and can differ from the quotient of the two
            // best times printed beside it. Growth is in kB: 51,200 kB for a file of 26,214,400
            // bytes prints as 50.0 MB and 2.00 times the file. The goals are only printed; missing
            // one does not change the exit code.
            std::printf("%s: %.1f MB; bare parse %.3f s; load %.3f s, ratio %.2f (goal: at most 10); peak "
                        "memory of a load %.1f MB, %.2f times the file (goal: under 3)\n",
                        d.name, double(d.text.size()) / (1024 * 1024), best(floor), best(load),
                        medianRatio(load, floor), double(growthKb[i]) / 1024,
                        double(growthKb[i]) * 1024 / double(d.text.size()));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_incorporation: %s\n", e.what());
        return 1;
    }
    return 0;
}
