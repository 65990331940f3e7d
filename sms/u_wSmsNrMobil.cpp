#include "sms/u_wSmsNrMobil.h"

#include "shell/u_dmCon.h"
#include "sms/u_wSmsTipMesaj.h"

TwSmsNrMobil* wSmsNrMobil = nullptr;

TwSmsNrMobil::TwSmsNrMobil(TComponent* owner) : TForm(owner)
{
    SetName(QStringLiteral("wSmsNrMobil"));
    LoadDeclaration();
}

// Only the role "config" may use the screen (exact comparison); any other
// role sees the message and no screen.
void TwSmsNrMobil::FormShow(TObject*)
{
    if (dmCon->glUserRol != QStringLiteral("config")) {
        SetVisible(false);
        throw Exception(QStringLiteral("Rolul \"") + dmCon->glUserRol + QStringLiteral("\" nu poate accesa acest meniu. "));
    }
}

void TwSmsNrMobil::ButtonCautaClick(TObject*)
{
    if (dsSmsNrMobil->Active())
        dsSmsNrMobil->Refresh();
    else
        dsSmsNrMobil->Open();
}

void TwSmsNrMobil::ButtonTipMesajClick(TObject*)
{
    // On OK the picked type goes into the current row, which stays unposted
    // until the operator posts it (navigator, another row, "Cauta").
    wSmsTipMesaj->ShowModal([this](TModalResult ModalResult) {
        if (ModalResult == mrOk) {
            dsSmsNrMobil->Edit();
            dsSmsNrMobilsms_tip_mesaj->SetAsWideString(wSmsTipMesaj->dsSmsTipMesajsms_tip_mesaj->AsWideString());
        }
    });
}
