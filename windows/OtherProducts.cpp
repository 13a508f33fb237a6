#include "windows/OtherProducts.h"

#include "windows/Descriptions.h"

TOtherProducts* OtherProducts = nullptr;

TOtherProducts::TOtherProducts(TComponent* AOwner) : TOtherProductsBase(AOwner)
{
    ReadDescription(BuiltInDescription);
}
