#include "sms/u_wLogCron.h"

#include "documents/u_dmVux_cl.h"
#include "platform/rtl/dateutils.h"
#include "sms/u_mFilterDs.h"

TwLogCron* wLogCron = nullptr;

TwLogCron::TwLogCron(TComponent* owner) : TForm(owner)
{
    SetName(QStringLiteral("wLogCron"));
    LoadDeclaration();
}

void TwLogCron::FormCreate(TObject*)
{
    DateEdit1->SetDate(Date() - 7.0);
}

// "Cauta": reads the log from the chosen day on; refreshes when already open.
void TwLogCron::Button1Click(TObject*)
{
    TParam& p = dmVux_cl->dsLogCron->ParamByName(QStringLiteral("pDataLog"));
    p.SetValue(DateEdit1->Date());  // a whole-day number; the parameter stays a date
    if (dmVux_cl->dsLogCron->Active())
        dmVux_cl->dsLogCron->Refresh();
    else
        dmVux_cl->dsLogCron->Open();
}

// "Filter": hands the filter button, the grid link and the label to the
// filter dialog and shows it.
void TwLogCron::ButtonFilterClick(TObject*)
{
    if (!dmVux_cl->dsLogCron->Active())
        throw Exception(QStringLiteral("Apasati butonul \"Cauta\""));
    mFilterDs->SetCaption(QStringLiteral("Filtru - LogCron"));
    mFilterDs->b = ButtonFilter;
    mFilterDs->lk = LinkGridToDataSourceBindSourceDB1;
    mFilterDs->LabelFilter = LabelFilterF;
    mFilterDs->Show();
}
