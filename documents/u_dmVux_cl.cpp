#include "documents/u_dmVux_cl.h"

#include "shell/u_dmCon.h"

TdmVux_cl* dmVux_cl = nullptr;

TdmVux_cl::TdmVux_cl(TComponent* owner) : TDataModule(owner)
{
    SetName(QStringLiteral("dmVux_cl"));
    LoadDeclaration();
}

namespace {

// Positions opened with their list: only when they are not open yet.
void OpenPositions(TPgQuery* positions)
{
    if (!positions->Active())
        positions->Open();
}

// The currency flags of the row being calculated: "Lei" exactly (whole text,
// letter case and blanks count) is Lei, any other text is a foreign currency,
// and a row without a currency keeps both flags null.
void CurrencyFlags(const TField* moneda, TField* esteRaportLei, TField* esteRaportValuta)
{
    if (moneda->IsNull())
        return;
    const bool lei = moneda->AsWideString() == QStringLiteral("Lei");
    esteRaportLei->SetAsBoolean(lei);
    esteRaportValuta->SetAsBoolean(!lei);
}

// From the first filtered record on, the list matches its filter text without
// regard to letter case; every record passes the event itself.
void CaseInsensitiveFilter(TDataSet* list)
{
    list->SetFilterOptions(foCaseInsensitive);
}

// A new document: dated today, of the list's type, issued and operated by the
// current user.
void NewDocument(TField* dataDoc, TField* tipDoc, const QString& type, TField* emitent, TField* op)
{
    const TDateTime today = Date();
    dataDoc->SetAsDateTime(today);
    tipDoc->SetAsWideString(type);
    emitent->SetAsWideString(dmCon->glUser);
    op->SetAsWideString(dmCon->glUser);
}

// Re-reads the document that owns a position just written or removed, so its
// totals show what the database now holds. The position is stored by then:
// when the re-read fails, the error says so, so that nobody posts the
// position a second time. ("The position was saved/deleted; only the
// document's totals could not be read again: ...")
void RereadDocument(TPgQuery* list, bool positionDeleted)
{
    try {
        list->RefreshRecord();
    } catch (Exception& e) {
        e.SetMessage((positionDeleted ? QStringLiteral("Poziția a fost ștearsă") : QStringLiteral("Poziția a fost salvată")) +
                     QStringLiteral("; doar totalurile documentului nu au putut fi recitite: ") + e.Message());
        throw;
    }
}

}  // namespace

void TdmVux_cl::dsDocClientiAvzCAfterOpen(TDataSet*)
{
    OpenPositions(dsDocPozClientiAvzC);
}

void TdmVux_cl::dsDocClientiCmdCAfterOpen(TDataSet*)
{
    OpenPositions(dsDocPozClientiCmdC);
}

void TdmVux_cl::dsDocClientiFactCIAfterOpen(TDataSet*)
{
    OpenPositions(dsDocPozClientiFactCI);
}

void TdmVux_cl::dsDocClientiAvzCCalcFields(TDataSet*)
{
    CurrencyFlags(dsDocClientiAvzCmoneda, dsDocClientiAvzCeste_raport_lei, dsDocClientiAvzCeste_raport_valuta);
}

void TdmVux_cl::dsDocClientiCmdCCalcFields(TDataSet*)
{
    CurrencyFlags(dsDocClientiCmdCmoneda, dsDocClientiCmdCeste_raport_lei, dsDocClientiCmdCeste_raport_valuta);
}

void TdmVux_cl::dsDocClientiFactCICalcFields(TDataSet*)
{
    CurrencyFlags(dsDocClientiFactCImoneda, dsDocClientiFactCIeste_raport_lei, dsDocClientiFactCIeste_raport_valuta);
}

void TdmVux_cl::dsDocClientiAvzCFilterRecord(TDataSet*, bool&)
{
    CaseInsensitiveFilter(dsDocClientiAvzC);
}

void TdmVux_cl::dsDocClientiCmdCFilterRecord(TDataSet*, bool&)
{
    CaseInsensitiveFilter(dsDocClientiCmdC);
}

void TdmVux_cl::dsDocClientiFactCIFilterRecord(TDataSet*, bool&)
{
    CaseInsensitiveFilter(dsDocClientiFactCI);
}

void TdmVux_cl::dsDocStocExternFilterRecord(TDataSet*, bool&)
{
    CaseInsensitiveFilter(dsDocStocExtern);
}

void TdmVux_cl::dsDocClientiAvzCNewRecord(TDataSet*)
{
    NewDocument(dsDocClientiAvzCdata_doc, dsDocClientiAvzCtip_doc, QStringLiteral("AVZ_C"), dsDocClientiAvzCemitent,
                dsDocClientiAvzCoperator);
}

void TdmVux_cl::dsDocClientiCmdCNewRecord(TDataSet*)
{
    NewDocument(dsDocClientiCmdCdata_doc, dsDocClientiCmdCtip_doc, QStringLiteral("Cmd_C"), dsDocClientiCmdCemitent,
                dsDocClientiCmdCoperator);
}

void TdmVux_cl::dsDocClientiFactCINewRecord(TDataSet*)
{
    NewDocument(dsDocClientiFactCIdata_doc, dsDocClientiFactCItip_doc, QStringLiteral("FactCI"),
                dsDocClientiFactCIemitent, dsDocClientiFactCIoperator);
    dsDocClientiFactCIda_nu_emis_calculator->SetAsBoolean(dmCon->glDaNuEmisCalculator);
}

void TdmVux_cl::dsDocPozClientiAvzCAfterPost(TDataSet*)
{
    RereadDocument(dsDocClientiAvzC, false);
}

void TdmVux_cl::dsDocPozClientiAvzCAfterDelete(TDataSet*)
{
    RereadDocument(dsDocClientiAvzC, true);
}

void TdmVux_cl::dsDocPozClientiCmdCAfterPost(TDataSet*)
{
    RereadDocument(dsDocClientiCmdC, false);
}

void TdmVux_cl::dsDocPozClientiCmdCAfterDelete(TDataSet*)
{
    RereadDocument(dsDocClientiCmdC, true);
}

void TdmVux_cl::dsDocPozClientiFactCIAfterPost(TDataSet*)
{
    RereadDocument(dsDocClientiFactCI, false);
}

void TdmVux_cl::dsDocPozClientiFactCIAfterDelete(TDataSet*)
{
    RereadDocument(dsDocClientiFactCI, true);
}
