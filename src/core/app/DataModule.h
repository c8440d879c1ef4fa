#pragma once

#include "core/app/DataModuleRoutines.h"
#include "core/app/ErrorTranslation.h"
#include "core/app/SharedDataSets.h"
#include "core/app/TrataErroBanco.h"
#include "core/app/UserMessage.h"
#include "core/app/YearDatabaseLookup.h"
#include "core/data/UnitOfWork.h"
#include "core/db/DbConnection.h"
#include "core/text/FormatSettings.h"

#include <QString>

#include <array>
#include <cstddef>
#include <optional>
#include <stdexcept>

namespace audesp {

// The schema base names, in the order the validators and generators list them.
enum class Xsd {
    XSD_PPA_INICIAL,
    XSD_LDO_INICIAL,
    XSD_LOA_INICIAL,
    XSD_PPA_ATUALIZADO,
    XSD_LDO_ATUALIZADA,
    XSD_LOA_ATUALIZADA,
    XSD_CADASTRO_PLANEJAMENTO,
    XSD_CADASTROSCONTABEIS,
    XSD_CONTASCORRENTES,
    XSD_CONTASCONTABEIS,
    XSD_CONTASCONTABEIS_13,
    XSD_CONTASCORRENTES_13,
    XSD_CONTASCONTABEIS_14,
    XSD_CONTASCORRENTES_14,
    XSD_CONCILIACOESBANCARIASMENSAIS,
    XSD_CONCILIACOESBANCARIAS,
    XSD_BALANCOS,
    XSD_CONTRATOSCONCESSAO,
    XSD_PRECATORIOS,
};
inline constexpr std::size_t kXsdCount = 19;

struct NomesXsd {
    std::array<QString, kXsdCount> values;
    const QString& operator[](Xsd name) const { return values[static_cast<std::size_t>(name)]; }
};

// The layout year of an exercise: the year itself, but "2014" for any year up to 2014. A year
// that is not a number throws FbConversionError.
QString anoLayout(const QString& anoExercicio);
// The schema names of an exercise year and its layout year; the three initial planning names
// stay empty before 2007.
NomesXsd buildNomesXsd(const QString& anoExercicio, const QString& anoLayout);

// The data module: the program's connections to the suite's databases, the process-wide
// values set while connecting and at start-up, the shared datasets (SharedDataSets) and the
// routines several subsystems call. One instance, created at start-up and handed to whoever
// needs it; one thread. Messages for the user go to the sink given at construction.
class TDM : public ErroBancoLookup, public YearConnection, public SharedDataSets {
public:
    explicit TDM(MessageSink messages = {});
    ~TDM();
    TDM(const TDM&) = delete;
    TDM& operator=(const TDM&) = delete;

    // The datasets and connections are named as the whole program knows them; the connections
    // come after the datasets' base, which reaches them only once they are used.
    DbConnection Conexao;       // the year database DURV<ano>.FDB, no character set
    DbConnection ConexaoPCASP;  // TCE_PCASP.FDB, WIN1252
    DbConnection plano;         // TCE_PCASP.FDB again, for the account correlation
    DbConnection ConexaoTCEFDB; // TCE.FDB, WIN1252, the court's own login

    QString ANO_EXERCICIO;
    QString ANO_LAYOUT;
    NomesXsd NOMES_XSD;
    QString NOME_USUARIO;
    int VERSAO_PCASP = 0;
    QString CNPJ_CLIENTE;
    QString MASCARA_CONTA = QStringLiteral("!9.9.9.99.99.99;0;_");
    int NIVEIS_CONTA = 0;
    // The program's format settings, set at creation (decimal ".", thousands ","); every number
    // or date turned into text and back uses them, and the planning run switches the short date
    // format around its updated documents (ShortDateWithPoints).
    FormatSettings formatSettings;

    // The unit of work for writes on Conexao that must hold together: it joins the unit open
    // there, else begins one (see UnitOfWork). Connects Conexao first when closed.
    UnitOfWork unitOfWork() { return UnitOfWork(Conexao.attachment()); }

    // --- routines
    // Whether the folder exists; with `cria`, a missing one is created with its parents. False
    // when it is still missing (it could not be created).
    bool diretorio(const QString& diret, bool cria) const { return audesp::diretorio(diret, cria); }
    // Records a written file in the recent-files list of the data folder (cdsRecente, left
    // open). Throws DataSetFileError when the list cannot be read or written.
    void XML_RECENTES(const QString& arquivo);
    // Appends the generation-log row of a written document (VERSAO_PCASP, VERSAO_EXE and
    // NOME_USUARIO with it). Never throws: the reason it was not written is answered for the
    // caller's error log.
    [[nodiscard]] std::optional<QString> GRAVA_LOG_PCASP(const QString& ref,
                                                         const QString& tipoLanc) noexcept;
    // The account correlation of the former chart, through CdsCorrelacao on `plano`; see
    // AccountCorrelation. Database errors are not caught.
    QString CONTA_CORRELACAO(const QString& conta, const QString& uf, const QString& ano,
                             const QString& flag = QStringLiteral("N"));
    QString CORRELACAO_INVERTE(const QString& conta, const QString& uf, const QString& ano,
                               const QString& flag = QStringLiteral("N"));

    // --- ErroBancoLookup: each read through an attachment of its own to the year database.
    QString contasParameter(const QString& parametro) override;
    DatabaseBlock databaseBlock() override;

    // --- YearConnection, for the handler of errors after a lost connection.
    void dropTransactions() override;
    void reconnect() override;

    // The before-connect handlers; each runs whenever its connection opens.
    void ConexaoBeforeConnect(FbConnectParams& params);
    void ConexaoPCASPBeforeConnect(FbConnectParams& params);
    void planoBeforeConnect(FbConnectParams& params);
    void ConexaoTCEFDBBeforeConnect(FbConnectParams& params);

private:
    // The handler shared by the three connections to the court's databases.
    void courtBeforeConnect(FbConnectParams& params, const QString& fileName, const QString& defaultYear);
    void tell(const UserMessage& message) const;

    MessageSink m_messages;
    YearDatabaseLookup m_lookup;
    AccountCorrelation m_correlation;
};

} // namespace audesp
