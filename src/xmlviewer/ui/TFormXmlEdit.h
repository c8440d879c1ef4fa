#pragma once

#include "core/report/ViewerReports.h"
#include "core/xml/SchemaValidator.h"
#include "xmlviewer/Validation.h"
#include "xmlviewer/XmlIndex.h"
#include "xmlviewer/XmlTreeModel.h"

#include <QDialog>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeView;

namespace audesp {
class ClientDataSet;
class TDM;
} // namespace audesp

namespace audesp::xmlviewer {

class XmlTextView;

// What the viewer needs from the program. The references outlive the window.
struct ViewerServices {
    UserInteraction& ui;
    xml::SchemaValidator& validator;
    ViewerSettings settings;
    ClientDataSet& cdsRecente;
    QString recentList;   // the recent-files list of the data folder
    QString outputFolder; // where the file dialog starts: the documents' output folder
    // The client row that heads the data report's pages.
    std::function<report::ClientData()> client;
    // Shows a data report; the print preview when empty.
    std::function<void(const report::Report&, const report::ReportContext&, QWidget*)> preview;
};

// "Editor de Xml": opens an XML file of any size read-only, shows its text with the caret's place
// and the parse status, searches a word, shows its element tree, validates it against the
// collector's schema, prints its data and starts the comparison tools.
class TFormXmlEdit : public QDialog {
    Q_OBJECT
public:
    explicit TFormXmlEdit(ViewerServices services, QWidget* parent = nullptr);
    ~TFormXmlEdit() override;

    QComboBox* EditXmlFile = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* BTNCONSULTA = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QPushButton* BtnCompara = nullptr;
    QPushButton* RzBitBtn1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    XmlTextView* MemoXml = nullptr;
    QLabel* xmlBar[3] = {};
    QLabel* lblArquivo = nullptr;
    QPushButton* BitBtn5 = nullptr;
    QTreeView* XmlTree = nullptr;

    void FormShow();
    void BitBtn1Click();
    // The load action; false when nothing new was shown (refused or cancelled).
    bool btnLoadClick();
    void LOCALIZA_PALAVRA(const QString& word);
    // Selects one character at LINHA (from 0), COLUNA (from 1).
    void Find(int LINHA, int COLUNA);
    void BitBtn2Click();
    // "Visualizar dados".
    void BitBtn3Click();
    void TabVerEnter();

    // The file shown, null before the first load.
    const XmlIndex* document() const { return m_document.get(); }
    XmlTreeModel& treeModel() { return m_tree; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Opens `fileName` on a worker; the file shown stays when the user cancels or the file cannot
    // be read, and the user is told.
    bool open(const QString& fileName);
    // After an open refused, failed or cancelled: the name box names the file still shown, so that
    // what the buttons work on is what the user sees (with none shown, the name typed stays).
    void showShownName();
    void showStatus();
    // The file named in EditXmlFile, loaded unless it is the one shown; reloaded, with a note in
    // the status bar, when the bytes on disk now differ from those shown.
    bool makeCurrent();

    ViewerServices m_services;
    // Shared with the step that reads it, so that a step's file lives until its worker ends.
    std::shared_ptr<const XmlIndex> m_document;
    XmlTreeModel m_tree;
    bool m_shown = false;
};

// The viewer over the program's installation and data module, shown modally.
void showXmlViewer(TDM& dm, UserInteraction& ui, xml::SchemaValidator& validator, QWidget* parent);

} // namespace audesp::xmlviewer
