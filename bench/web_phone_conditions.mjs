// The mid-range phone the web measurements play on: its network and CPU, set through the
// DevTools protocol (Network.emulateNetworkConditions, Emulation.setCPUThrottlingRate).
export const PHONE = { down: 1.6e6, up: 0.75e6, roundTripMs: 150, cpuSlowdown: 4 };
PHONE.label = `${PHONE.down / 1e6} Mbit/s down, ${PHONE.roundTripMs} ms round trip, CPU ${PHONE.cpuSlowdown}x slower`;

// Gives `page` the phone's network and CPU; returns its DevTools session.
export async function emulatePhone(context, page) {
  const session = await context.newCDPSession(page);
  await session.send('Network.enable');
  await session.send('Network.emulateNetworkConditions', {
    offline: false,
    latency: PHONE.roundTripMs,
    downloadThroughput: PHONE.down / 8,
    uploadThroughput: PHONE.up / 8,
  });
  await session.send('Emulation.setCPUThrottlingRate', { rate: PHONE.cpuSlowdown });
  return session;
}
