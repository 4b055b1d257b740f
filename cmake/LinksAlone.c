/* The program that links one library whole and only what that library declares (cmake/ZivoLayers.cmake):
   it is built, never run. */
int main(void)
{
    return 0;
}
