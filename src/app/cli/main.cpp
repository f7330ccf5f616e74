// Program entry of Kest-R.
#include "app/KestApplication.h"

int main(int argc, char** argv)
{
    return kest::runKestR(argc, argv);
}
