// Floor of the command-line figure: a C++ program that prints one line and ends.
#include <iostream>

int main()
{
    std::cout << "展开尺寸 203.5 cm" << '\n';
    return 0;
}
