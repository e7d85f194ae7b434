/* Answers to the SDL2 library's file name but carries only one of its functions: a program that
   wants a real display must find the rest missing and go on without one. */
int SDL_Init(unsigned flags) {
  (void)flags;
  return 0;
}
