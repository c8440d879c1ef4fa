/*
 * Supplies the texts of the loader window's lists and runs the checks a chosen file must pass,
 * from cheapest to the schema check and then a look at the disk. The first check that fails warns
 * the user and ends the sequence.
 */
#include "incorporation/CargaXml.h"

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

ConferenciaCarga
confereArquivo(UserInteraction& ui,
               const std::function<bool(const QString& caminho, TipoArquivo tipo)>& validaXml,
               TipoArquivo tipo, const QString& caminho) {
    const QString arquivo = caminho.trimmed();
    if (arquivo.isEmpty()) {
        // The enum value is the index into the list, so TipoArquivo and itensTipoArquivo() must
        // keep the same order.
        ui.warning(QStringLiteral("Informe o Arquivo XML de ") + itensTipoArquivo().at(int(tipo)) +
                   QStringLiteral("!!!"));
        return {false, CampoCarga::Arquivo};
    }
    // The schema check comes before the disk check, so validaXml may be handed a path that does
    // not exist.
    if (!validaXml(arquivo, tipo)) {
        ui.warning(QStringLiteral("Operação Cancelada!!!\rArquivo com Erros, verifique!!!"));
        return {};
    }
    // isFile() is also false for a directory.
    if (!QFileInfo(arquivo).isFile()) {
        ui.warning(QStringLiteral("Arquivo não encontrado ") + arquivo + QStringLiteral("!"));
        return {};
    }
    return {true, CampoCarga::Nenhum};
}

} // namespace audesp::incorporation
