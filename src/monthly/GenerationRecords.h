#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace audesp::generation {
struct RunContext;
} // namespace audesp::generation

namespace audesp {
class FbAttachment;
class FbTransaction;
} // namespace audesp

namespace audesp::monthly {

// The kinds of generation record (DESCRITOR.TIPO), in recording order.
enum class DocumentKind { Cadastro, Contabil, Corrente, Concilia };

// "CADASTRO", "CONTABIL", "CORRENTE", "CONCILIA".
QString documentKindText(DocumentKind kind);
// The document as the run's log names it: "XML Conta-Contábil", "XML Conta-Corrente", …
QString documentCaption(DocumentKind kind);

// The recording step: one DESCRITOR row per kind for the run's entity or, when entities are
// grouped by court code, for every entity sharing its code. Rows of the kinds `renewed` (the
// documents the run wrote again) are written afresh; other rows that exist stay as they went. One
// unit of work of the present (joining the caller's when one is open, so the run commits its lock
// with the records): any failure rolls every row back and gives false.
bool recordGeneratedDocuments(FbAttachment& db, const generation::RunContext& context,
                              const std::vector<DocumentKind>& kinds,
                              const std::vector<DocumentKind>& renewed = {});

// The closing periods follow the months: period 13 is recorded only when the run's entity has
// January to December recorded, period 14 only when it has period 13, each of the journal's
// documents (`kinds`: trial balance, current-account detail) on its own. Gives the refusal, one
// sentence naming the document and the periods without its record, or nothing when the run may
// record (every month from 1 to 12, and a kind without a journal). Read in `transaction`.
std::optional<QString> unsentEarlierPeriods(FbTransaction& transaction, const generation::RunContext& context,
                                            const std::vector<DocumentKind>& kinds);

} // namespace audesp::monthly
