#include "incorporation/CargaXml.h"

#include "core/db/FbResultSet.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"

#include <QFileInfo>

namespace audesp::incorporation {

QStringList itensTipoArquivo() {
    return {QStringLiteral("CADASTROS CONTÁBEIS"), QStringLiteral("CONTAS CONTÁBEIS"),
            QStringLiteral("CONTAS CORRENTES")};
}

QStringList itensMes() {
    return {QStringLiteral("JANEIRO"),
            QStringLiteral("FEVEREIRO"),
            QStringLiteral("MARÇO"),
            QStringLiteral("ABRIL"),
            QStringLiteral("MAIO"),
            QStringLiteral("JUNHO"),
            QStringLiteral("JULHO"),
            QStringLiteral("AGOSTO"),
            QStringLiteral("SETEMBRO"),
            QStringLiteral("OUTUBRO"),
            QStringLiteral("NOVEMBRO"),
            QStringLiteral("DEZEMBRO"),
            QStringLiteral("13º ENCERRAMENTO PARCIAL"),
            QStringLiteral("14º ENCERRAMENTO FINAL")};
}

ConferenciaCarga confereInclusao(UserInteraction& ui, XmlIntake& intake, const EscolhasCarga& escolhas,
                                 const std::function<int(const QString&)>& codigoAudesp) {
    const QStringList tipos = itensTipoArquivo();
    if (escolhas.tipo < 0 || escolhas.tipo >= tipos.size()) {
        ui.warning(QStringLiteral("Informe o Tipo de Arquivo!!!"));
        return {false, CampoCarga::Tipo};
    }
    if (escolhas.mes < 0 || escolhas.mes >= itensMes().size()) {
        ui.warning(QStringLiteral("Informe o Mês de Referência!!!"));
        return {false, CampoCarga::Mes};
    }
    const QString entidade = escolhas.entidade.trimmed();
    if (entidade.isEmpty()) {
        ui.warning(QStringLiteral("Informe a Entidade do DURV!!!"));
        return {false, CampoCarga::Entidade};
    }
    if (codigoAudesp(entidade) == 0) {
        ui.warning(QStringLiteral("Informe o Código do Audesp para a Entidade ") + entidade +
                   QStringLiteral(" !!!"));
        return {false, CampoCarga::Entidade};
    }
    const QString caminho = escolhas.caminho.trimmed();
    if (caminho.isEmpty()) {
        ui.warning(QStringLiteral("Informe o Arquivo XML de ") + tipos.at(escolhas.tipo) +
                   QStringLiteral("!!!"));
        return {false, CampoCarga::Arquivo};
    }
    if (!intake.Valida_xml(caminho, static_cast<TipoArquivo>(escolhas.tipo))) {
        ui.warning(QStringLiteral("Operação Cancelada!!!\rArquivo com Erros, verifique!!!"));
        return {};
    }
    if (!QFileInfo(caminho).isFile()) {
        ui.warning(QStringLiteral("Arquivo não encontrado ") + caminho + QStringLiteral("!"));
        return {};
    }
    return {true, CampoCarga::Nenhum};
}

std::optional<QString> nomeEntidade(FbAttachment& db, const QString& empresa) {
    bool numero = false;
    const int codigo = empresa.trimmed().toInt(&numero);
    if (!numero)
        return std::nullopt;
    FbTransaction tr = db.begin();
    FbStatement st(tr,
                   Sql("SELECT NOME FROM TABEMPRESA WHERE TIPO <> 1 AND EMPRESA = ?", std::int32_t(codigo)));
    FbResultSet rs = st.open();
    std::optional<QString> nome;
    if (rs.next())
        nome = rs.asString(0).trimmed();
    rs.close();
    tr.commit();
    return nome;
}

} // namespace audesp::incorporation
