#pragma once

#include "generation/RunContext.h"

#include <QString>
#include <QStringList>

#include <optional>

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

// The file of the registers document of `month`, or of its re-send document.
QString cadastrosFileName(generation::Package package, const QString& anoLayout, int month, bool reenvio);
// The names the same document had in earlier versions, removed once the new file is written.
QStringList cadastrosOlderFileNames(generation::Package package, const QString& anoLayout, int month,
                                    bool reenvio);
// "AUDESP_CADASTROSCONTABEIS_" + layout year + "_A".
QString cadastrosSchemaName(const QString& anoLayout);

} // namespace audesp::monthly
