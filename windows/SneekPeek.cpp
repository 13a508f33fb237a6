#include "windows/SneekPeek.h"

#include "windows/Descriptions.h"

TSneekPeek* SneekPeek = nullptr;

TSneekPeek::TSneekPeek(TComponent* AOwner) : TSneekPeekBase(AOwner)
{
    ReadDescription(BuiltInDescription);
}

void TSneekPeek::LesBreakOnOut(TObject*)
{
    SneekPeek->Close();
}
