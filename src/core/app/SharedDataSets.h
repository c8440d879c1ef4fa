#pragma once

#include "core/app/UserMessage.h"
#include "core/data/ClientDataSet.h"
#include "core/data/SqlDataSet.h"

#include <QString>

namespace audesp {

class ErroBancoLookup;

// How the data module's datasets reach its connections.
struct DataModuleConnections {
    SqlConnection::Attach conexao;       // the year database
    SqlConnection::Attach conexaoPcasp;  // TCE_PCASP.FDB
    SqlConnection::Attach plano;         // TCE_PCASP.FDB, for the account correlation
    SqlConnection::Attach conexaoTcefdb; // TCE.FDB
};

// The datasets several subsystems share: the client's parameter row, the court codes of
// entities and units, the court chart of accounts, the work datasets every generator reuses and
// the in-memory planning tables. All are closed at first; a user closes one, sets its statement,
// opens it and closes it again, relying on nothing a previous user left behind. Messages for the
// user go to `messages`; database errors of applied rows to TRATA_ERRO_BANCO with the lookup.
class SharedDataSets {
    // First, so that the datasets below can be built on them.
    SqlConnection m_conexao;
    SqlConnection m_conexaoPcasp;
    SqlConnection m_plano;
    SqlConnection m_conexaoTcefdb;

public:
    SharedDataSets(const DataModuleConnections& connections, MessageSink messages,
                   ErroBancoLookup* lookup = nullptr);
    SharedDataSets(const SharedDataSets&) = delete;
    SharedDataSets& operator=(const SharedDataSets&) = delete;

    void setErroBancoLookup(ErroBancoLookup* lookup) { m_lookup = lookup; }

    // Reference datasets on the year database.
    SqlDataSet QrCliente;
    SqlDataSet CdsCliente;
    SqlDataSet CdsEntidade;
    SqlDataSet CDS_UO;
    SqlDataSet CDS_UE;
    SqlDataSet CdsConpla_Tce;
    SqlDataSet CdsCatec;
    SqlDataSet CdsElemento;
    SqlDataSet CdsEnt; // parameter :cod, the company code

    // Work datasets on the year database.
    SqlDataSet qrAtualiza;
    SqlDataSet QrAtualiza2;
    SqlDataSet SQL;
    SqlDataSet QrGeral;
    SqlDataSet QrAux;
    SqlDataSet CdsAux;
    SqlDataSet CdsAux2;
    SqlDataSet CdsAux3;
    SqlDataSet QRAUX2;
    SqlDataSet qraux3;
    SqlDataSet CdsProg;
    SqlDataSet CdsLdo;
    SqlDataSet CdsConjunto;
    SqlDataSet CdsTabela;
    SqlDataSet CdsTabAnt;
    SqlDataSet CdsLogPcasp;
    SqlDataSet Qrb;
    // On the court's databases.
    SqlDataSet CdsLocReceita;
    SqlDataSet CdsLocDespesa;
    SqlDataSet CdsPCasp;
    SqlDataSet CdsTCEFDB;
    SqlDataSet CdsCorrelacao;

    // In memory.
    ClientDataSet cdsRecente;
    ClientDataSet CdsPrograma;
    ClientDataSet CdsMetasPPA;
    ClientDataSet CdsAcao;
    ClientDataSet Sumario;
    ClientDataSet CdsDadosAcao;
    ClientDataSet CdsReceita;
    ClientDataSet CdsCadIndicador;
    ClientDataSet CdsCadIndicadorPai;

    // --- handlers (wired at construction; public so that windows and tests can name them)
    // Fills CONPLA_TCE (and, from 2006, TABCATEC and TABELEMENTO) from PLANO_AUDESP.XML of the
    // table-definition folder while the table is empty and the client is in São Paulo.
    void CdsConpla_TceAfterOpen();
    // Applies a court-code edit of a budget unit and then gives its executing unit "00" court
    // code 0 (or none when the unit's code was cleared), only once the edit was written.
    void CDS_UOAfterPost();

private:
    void tell(const UserMessage& message) const;
    void explainDatabaseError(const QString& message);
    ReconcileAction cancelMessage(const UpdateError& error);
    ReconcileAction databaseError(const UpdateError& error);
    void wireReferenceDataSets();
    void wireWorkDataSets();
    void definePlanningTables();
    void fillExpenseClassification(ClientDataSet& plan);

    MessageSink m_messages;
    ErroBancoLookup* m_lookup;
};

// The select lists of the court-code datasets.
Sql cdsEntidadeSql();
Sql cdsUoSql();
Sql cdsUeSql();

} // namespace audesp
