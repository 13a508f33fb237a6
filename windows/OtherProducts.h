#pragma once
// The featured-demos panel. It is created with the others and no command shows it.
#include "windows/OtherProducts.form.h"

class TOtherProducts : public TOtherProductsBase {
public:
    explicit TOtherProducts(TComponent* AOwner);
};

extern TOtherProducts* OtherProducts;
