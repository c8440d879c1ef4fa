#pragma once

#include "generation/RunContext.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <utility>

// The value rules the sections of the accounting registers document share, and its names.
namespace audesp::monthly {

// TIPO_MOVIMENTO_CADASTRO: the operation of every register of the month document.
QString TIPO_MOVIMENTO_CADASTRO();

// FORMATA_NUMERO_ANO: a process or law number as "number/year": the leading digits of `e`
// (trimmed), a slash and a four-digit year made of the digits among its last two characters
// (padded to two; up to 30 in the 2000s, else the 1900s), or `exercicio` when those characters
// hold no digit. "0/0000" when `e` holds no digit or does not start with one and ends with none.
QString FORMATA_NUMERO_ANO(const QString& e, const QString& exercicio);

// FORMATA_CODIGO_APLICACAO: the application code of a register as text: "11000" for group "001",
// group + "2" + code for groups "264" and "265" with a non-zero code, else group + code as stored.
// A code of group 264 or 265 that is no whole number throws ConversionError.
QString FORMATA_CODIGO_APLICACAO(const QString& vingrupo, const QString& vincodigo);

// FORMATA_CPF_CNPJ: a taxpayer number punctuated as the supplier register keeps it: 11 digits as a
// CPF ("123.456.789-09"), 14 as a CNPJ ("12.345.678/0001-90"). Any other count of digits has no
// form of its own: nothing, and the stored value stays as it is.
std::optional<QString> FORMATA_CPF_CNPJ(const QString& t);

// FORMATA_CEP: exactly 8 digits make "12.345-678" in `t` and true; otherwise `t` is unchanged.
bool FORMATA_CEP(QString& t);

// VALIDA_UF: `e` upper-cased (blanks trimmed), an empty state becoming "SP"; true when it is one
// of the federation's state codes.
bool VALIDA_UF(QString& e);

// A whole number kept as text, an empty text (or NULL) reading as 0; any other text that is no
// whole number throws ConversionError.
int numeroOuZero(const QString& text);

// The number of an agreement as sent: its digits (the text as stored when it has none), or the
// text as stored when the agreements keep the court-side numbers (XML mode or CADCLI.ADP_CONV).
QString numeroConvenio(const QString& numconv, bool asStored);

// The number of a contract as sent: the court-side number in XML mode when there is one, else the
// register's number (the first four characters of its code), trimmed.
QString numeroContrato(const QString& numero, const QString& contratoXml, bool xmlMode);

// NumeroProcessoNoOrgao of a contract: its number, a slash and its year: in XML mode the
// register's year as stored, else the four-digit year FORMATA_NUMERO_ANO reads from its code
// ("0007/14" and "0007/2014" are both of 2014).
QString numeroProcessoContrato(const QString& numero, const QString& codigo, const QString& ano, bool xmlMode,
                               const QString& exercicio);

// The court's bidding code of a contract's bidding mode, a free text: 9 when empty, else the first
// of the known parts its upper case (of the letters a to z only) holds, 0 when none.
int codigoLicitacao(const QString& modali);
// Codes 5, 6 and 9 are expenses without bidding.
bool semLicitacao(int codigo);

// A party of an agreement or a contract as the register names it.
struct ParteCadastro {
    QString documento; // the taxpayer number as stored
    QString codtip;    // the supplier's kind of document
    QString docXml;    // the court-side number, in XML mode
    QString especial;  // the number of a special identification when there is no court-side one
    QString generica;  // the number of a generic inscription when there is no court-side one
};

enum class IdentificacaoKind { CNPJ, CPF, Especial, InscricaoGenerica };

struct Identificacao {
    IdentificacaoKind kind = IdentificacaoKind::Especial;
    QString tipo;
    QString numero;
};

// How a party is identified: by its CNPJ (more than 13 digits) or CPF (10 to 13); without a
// document of 10 digits or more, by a special identification ("03"), or in XML mode by the
// supplier's own kind: a special identification for "03", a generic inscription for any other.
Identificacao identificacaoParte(const ParteCadastro& parte, bool xmlMode);

// The file of the registers document of `month`, or of its re-send document.
QString cadastrosFileName(generation::Package package, const QString& anoLayout, int month, bool reenvio);
// The names the same document had in earlier versions, removed once the new file is written.
QStringList cadastrosOlderFileNames(generation::Package package, const QString& anoLayout, int month,
                                    bool reenvio);
// "AUDESP_CADASTROSCONTABEIS_" + layout year + "_A".
QString cadastrosSchemaName(const QString& anoLayout);

// The registers of one kind a document sends, by the key the court knows them by (a creditor's
// CPF or CNPJ, an amendment's register and number): each key goes out once. A register whose key
// the document already holds is told apart by what it sends: the same, it is left out; other, it
// is named, for the court would take the second for the first.
class CourtKeys {
public:
    struct Repeat {
        QString firstCode; // the suite's code of the register the key went out with
        bool same = false; // it sends what that one sends
    };
    // Nothing when `key` is new to the document (it is then the key of `code`, sending `content`).
    std::optional<Repeat> add(const QString& key, const QString& code, const QString& content);
    void clear() { m_seen.clear(); }

private:
    std::map<QString, std::pair<QString, QString>> m_seen; // key -> (code, content)
};

} // namespace audesp::monthly
