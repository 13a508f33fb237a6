/*
 * Ties one label to the form's description, without any handlers.
 */
#include "windows/OtherProducts.h"

TOtherProducts* OtherProducts = nullptr;

TOtherProducts::TOtherProducts(TComponent* AOwner) : TForm(AOwner)
{
    ReadDescription("OtherProducts", {Field("Label1", Label1)}, {});
}
