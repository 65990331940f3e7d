#include "sms/u_wSmsTipMesaj.h"

TwSmsTipMesaj* wSmsTipMesaj = nullptr;

TwSmsTipMesaj::TwSmsTipMesaj(TComponent* owner) : TForm(owner)
{
    SetName(QStringLiteral("wSmsTipMesaj"));
    LoadDeclaration();
}

// The types as they are in the database at each showing.
void TwSmsTipMesaj::FormShow(TObject*)
{
    if (dsSmsTipMesaj->Active())
        dsSmsTipMesaj->Refresh();
    else
        dsSmsTipMesaj->Open();
}
