#pragma once
// The featured-demos panel. It is created with the others and no command shows it.
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

class TOtherProducts : public TForm {
public:
    explicit TOtherProducts(TComponent* AOwner);

    TLabel* Label1 = nullptr;
};

extern TOtherProducts* OtherProducts;
