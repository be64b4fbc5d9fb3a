// What the web measurements share: a page init script that notes when the game's first
// interactive frame is shown, as window.firstFrameAt (performance.now(), from navigation):
// the first animation frame after the game's first scene event; and the wait for it.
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

// Waits until the page has shown that frame and returns window.firstFrameAt. It asks
// through the DevTools protocol with a plain expression, which puts nothing into the page:
// Playwright's own waiting (page.waitForFunction) first evaluates its helper script there,
// about 15 ms of the page's main thread (4 times that on a slowed CPU), which lands in
// the middle of the start it measures, just before the program's main.
export async function waitForFirstFrame(page, { timeout = 60000 } = {}) {
  const session = await page.context().newCDPSession(page);
  const until = Date.now() + timeout;
  try {
    for (;;) {
      const { result } = await session.send('Runtime.evaluate', { expression: 'window.firstFrameAt', returnByValue: true });
      if (typeof result.value === 'number') return result.value;
      if (Date.now() > until) throw new Error(`no first frame shown within ${timeout} ms`);
      await new Promise((ok) => setTimeout(ok, 50));
    }
  } finally {
    await session.detach().catch(() => {});
  }
}
