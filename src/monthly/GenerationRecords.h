#pragma once

#include <QString>

#include <vector>

namespace audesp::generation {
struct RunContext;
} // namespace audesp::generation

namespace audesp {
class FbAttachment;
}

namespace audesp::monthly {

// The kinds of generation record (DESCRITOR.TIPO), in recording order.
enum class DocumentKind { Cadastro, Contabil, Corrente, Concilia };

// "CADASTRO", "CONTABIL", "CORRENTE", "CONCILIA".
QString documentKindText(DocumentKind kind);

// The recording step: one DESCRITOR row per kind for the run's entity or, when entities are
// grouped by court code, for every entity sharing its code. Rows of the kinds `renewed` (the
// documents the run wrote again) are written afresh; other rows that exist stay as they went. One
// unit of work of the present (joining the caller's when one is open, so the run commits its lock
// with the records): any failure rolls every row back and gives false.
bool recordGeneratedDocuments(FbAttachment& db, const generation::RunContext& context,
                              const std::vector<DocumentKind>& kinds,
                              const std::vector<DocumentKind>& renewed = {});

} // namespace audesp::monthly
