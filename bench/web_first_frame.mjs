// What the web measurements share: a page init script that notes when the game's first
// interactive frame is shown, as window.firstFrameAt (performance.now(), from navigation):
// the first animation frame after the game's first scene event.
export function watchFirstFrame() {
  let events;
  Object.defineProperty(window, 'gameEvents', {
    configurable: true,
    get: () => events,
    set: (list) => {
      events = list;
      const push = list.push.bind(list);
      list.push = (...items) => {
        if (window.firstFrameAt === undefined && !window.firstSceneSeen && items.some((e) => e && e.event === 'scene')) {
          window.firstSceneSeen = true;
          requestAnimationFrame(() => { window.firstFrameAt = performance.now(); });
        }
        return push(...items);
      };
    },
  });
}
