// SDL's audio context, for the page (page/page.js resumes it on a touch and suspends it
// while the page is hidden) and the browser tests: Module.gameAudioContext() gives it once
// the sound has opened, null before. The program's script is minified with its property
// names shortened, so SDL's own field is reached from here, where it has the same short
// name, and the page asks by this name, which stays as it is written.
Module['gameAudioContext'] = function () {
  const sdl = Module['SDL2'];
  return (sdl && sdl.audioContext) || null;
};
