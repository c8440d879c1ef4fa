#pragma once

namespace audesp {
class FbAttachment;
class UserInteraction;
} // namespace audesp

namespace audesp::generation {

// The tables this program owns in a year database (the suite's own scripts do not make them): the
// hold of a month being generated (ADP_GERACAO), the documents written and which went out
// (ADP_XML_GRAVADO), the reconciliations that went out (ADP_CONCILIA_ENVIO) and the bank accounts of
// the creditors loaded from other entities' registers (ADP_CAD_FORNECEDOR_CONTA). Those missing are
// created, as db/durv_ano.sql declares them; the user is told once per database and process what
// was created, or, when the login may not create them, what then goes without them (runs still go
// on, as before the tables). So too the columns this program added to the suite's tables (a
// trial-balance line's court code, a loaded register's amounts, telephone and bidding): those a
// table lacks are added, and those an older database has narrower than this program writes (a
// staged reconciliation's branch and check digits) are widened, or the user is told which could not
// be and what then does not work. Safe when
// another workstation creates them at the same time. Window thread; database errors other than a refused
// creation propagate.
void ensureOwnTables(FbAttachment& db, UserInteraction& ui);

} // namespace audesp::generation
