/*
 * Builds XML texts for loader tests from string fragments and supplies small loaders that read the
 * same leaves back. A test makes record fragments, wraps them with registers, currentAccounts or
 * trialBalance into a Doc, changes its fields if needed and calls text() for the bytes.
 * testLoaders reaches the leaves through the bindings' rows, so the element names spelled in the
 * fragments must agree with those rows and with the tags the loaders ask for.
 */
#pragma once

#include "bindings/BalanceteContabil.h"
#include "core/db/FbAttachment.h"
#include "incorporation/IncorporationRun.h"

#include "support/DbRows.h"
#include "support/ScriptedInteraction.h"
#include "support/SuiteFixture.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <stdexcept>

// Other entities' documents for the loader's tests, a year database with the municipality's
// entities and rows already loaded for the chamber (entity 2), and loaders standing in for the
// later ones: each reads a few leaves by their rows.
namespace audesp::incorporation::testing {

inline const QString kBase = QStringLiteral("http://www.tce.sp.gov.br/audesp/xml/");

// The defaults make a registers document; the builders below override root, area, type and month
// for the other kinds. text() reads the fields when it is called, so changes must come before it.
struct Doc {
    QString root = QStringLiteral("CadastrosContabeis");
    QString area = QStringLiteral("cadastroscontabeis");
    QString gen = QStringLiteral("gen"); // the prefix the document binds the generic namespace to
    QString ano = QStringLiteral("2016");
    // Without a value the header has no MesExercicio, which is how registers() leaves it.
    std::optional<QString> mes;
    QString tipoDocumento = QStringLiteral("CADASTROS CONTABEIS");
    QString entidade = QStringLiteral("200");
    // Goes into the document unescaped, so it must be well-formed XML already.
    QString body;

    QByteArray text() const {
        const QString g = gen + QLatin1Char(':');
        // The three strings are filled in one pass, so a percent sign in a value is not taken for
        // a place marker.
        const auto leaf = [&g](const char* name, const QString& value) {
            return QStringLiteral("<%1%2>%3</%1%2>\n").arg(g, QString::fromLatin1(name), value);
        };
        QString header = leaf("AnoExercicio", ano) + leaf("TipoDocumento", tipoDocumento) +
                         leaf("Entidade", entidade) + leaf("Municipio", QStringLiteral("6291")) +
                         leaf("DataCriacaoXML", QStringLiteral("2016-04-05"));
        if (mes)
            header += leaf("MesExercicio", *mes);
        // The base address serves twice: followed by area it gives the default namespace, and
        // followed by "generico" the one bound to the prefix in gen.
        return QStringLiteral(
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<%1 xmlns=\"%2%3\" xmlns:%4=\"%2generico\">\n"
                   "<Descritor>\n%5</Descritor>\n%6</%1>\n")
            .arg(root, kBase, area, gen, header, body)
            .toUtf8();
    }
};

inline QString codigoAplicacao(const QString& operacao) {
    return QStringLiteral("<CodigoAplicacao><NomeCodigoAplicacao>A</NomeCodigoAplicacao><OperacaoCadastro>%1"
                          "</OperacaoCadastro></CodigoAplicacao>\n")
        .arg(operacao);
}

inline Doc registers(const QString& records) {
    Doc d;
    d.body = QStringLiteral("<ListaCadastros>\n") + records + QStringLiteral("</ListaCadastros>\n");
    return d;
}

// The suffix is added to the record's name in both its tags, so one helper writes records whose
// names differ in their ending; the default adds nothing.
inline QString disponibilidade(int entidade, const QString& conta, const QString& suffix = {}) {
    // The first arg() fills the lowest marker, %1, with the number; the next call then fills %2
    // and %3 together.
    return QStringLiteral(
               "<DisponibilidadeFinanceira%3><Entidade>%1</Entidade><FonteRecursos>1</FonteRecursos>"
               "<ContaContabil>%2</ContaContabil></DisponibilidadeFinanceira%3>\n")
        .arg(entidade)
        .arg(conta, suffix);
}

inline Doc currentAccounts(const QString& items, const QString& mes = QStringLiteral("3")) {
    Doc d;
    d.root = QStringLiteral("DetalheMovimentoMensal");
    d.area = QStringLiteral("dadoscontabeis");
    d.tipoDocumento = QStringLiteral("CONTA-CORRENTE ISOLADO");
    d.mes = mes;
    d.body = QStringLiteral("<ContasCorrentes>\n") + items + QStringLiteral("</ContasCorrentes>\n");
    return d;
}

inline QString movimento(int entidade, const QString& conta, const QString& saldoFinal,
                         const QString& natFinal, const QString& credito = QStringLiteral("5.00"),
                         const QString& debito = QStringLiteral("7.00")) {
    return QStringLiteral(
               "<MovimentoMensal><CodigoContabil><ContaContabil>%2</ContaContabil><EntidadeCtb>%1"
               "</EntidadeCtb></CodigoContabil><MovimentoContabil><SaldoInicial>0.00</SaldoInicial>"
               "<NatInicial>C</NatInicial><MovimentoCredito>%5</MovimentoCredito><MovimentoDebito>"
               "%6</MovimentoDebito><SaldoFinal>%3</SaldoFinal><NatFinal>%4</NatFinal>"
               "</MovimentoContabil></MovimentoMensal>\n")
        .arg(entidade)
        .arg(conta, saldoFinal, natFinal, credito, debito);
}

// The account lines stand directly under the root, without a list element around them.
inline Doc trialBalance(const QString& lines) {
    Doc d;
    d.root = QStringLiteral("BalanceteContabilGeral");
    d.area = QStringLiteral("dadoscontabeis");
    d.tipoDocumento = QStringLiteral("BALANCETE-ISOLADO");
    d.mes = QStringLiteral("3");
    d.body = lines;
    return d;
}

// The text of leaf `tag` of a record, found by its row; empty when the record has none.
inline QString leaf(const xml::BoundElement& record, const char* tag) {
    // An element without a type, a tag its type does not declare and an absent leaf all give the
    // same empty text.
    const xml::ElementDecl* row = record.type() ? record.type()->find(tag) : nullptr;
    return row ? record.text(*row).value_or(QString()) : QString();
}

// Registers keep their operation; an operation "THROW" stands for a value no loader can convert.
// Current accounts keep their account and entity; trial-balance lines all their figures.
inline RecordLoaders testLoaders() {
    RecordLoaders loaders;
    // One loader serves every record kind the file type lists, because it looks at nothing but the
    // operation.
    for (const RecordKind& kind : fileType(TipoArquivo::CadastrosContabeis).records)
        loaders.add(kind.row, [](const xml::BoundElement& record, const RecordContext&) {
            StagedRow row;
            const QString operacao = leaf(record, "OperacaoCadastro");
            if (operacao == QLatin1String("THROW"))
                throw std::runtime_error("valor inválido");
            row.set(QStringLiteral("OPERACAO"), operacao);
            return row;
        });
    for (const RecordKind& kind : fileType(TipoArquivo::ContasCorrentes).records)
        loaders.add(kind.row, [](const xml::BoundElement& record, const RecordContext&) {
            StagedRow row;
            // toInt() gives 0 when the leaf is empty or no number, so such a record still makes a
            // row.
            row.entidadeAudesp = leaf(record, "Entidade").toInt();
            row.set(QStringLiteral("CONTACONTABIL"), leaf(record, "ContaContabil"));
            return row;
        });
    namespace bcg = xml::contascontabeis;
    loaders.add(&bcg::TXMLBalanceteContabilGeral_t::MovimentoMensalRow, [](const xml::BoundElement& record,
                                                                           const RecordContext&) {
        StagedRow row;
        const xml::BoundElement conta = record.child(bcg::TXMLMovimentoMensal_t::CodigoContabilRow());
        const xml::BoundElement mov = record.child(bcg::TXMLMovimentoMensal_t::MovimentoContabilRow());
        row.entidadeAudesp = leaf(conta, "EntidadeCtb").toInt();
        row.set(QStringLiteral("BALCO"), leaf(conta, "ContaContabil"));
        // The parsed value is used at once: a line given to this loader must carry all four
        // amounts as numbers.
        const auto amount = [&mov](const char* tag) { return *Decimal::parse(leaf(mov, tag)); };
        row.set(QStringLiteral("SALDO_INICIAL"), amount("SaldoInicial"));
        row.set(QStringLiteral("CREDI"), amount("MovimentoCredito"));
        row.set(QStringLiteral("DEBIT"), amount("MovimentoDebito"));
        row.set(QStringLiteral("SALDO_FINAL"), amount("SaldoFinal"));
        // The natures travel apart from the amounts, which keep the sign they were written with.
        row.natInicial = leaf(mov, "NatInicial");
        row.natFinal = leaf(mov, "NatFinal");
        return row;
    });
    return loaders;
}

} // namespace audesp::incorporation::testing
