// whenReady: a window being handed a record waits for the vault state before using it.

export const READY_CHECKS = 250;
export const READY_CHECK_MS = 20;
export const NOT_READY = "The note window could not finish opening";

export async function waitUntilReady(
  isReady: () => boolean,
  sleep: (ms: number) => Promise<void> = (ms) => new Promise((resolve) => setTimeout(resolve, ms)),
): Promise<void> {
  for (let check = 0; check < READY_CHECKS; check++) {
    if (isReady()) return;
    await sleep(READY_CHECK_MS);
  }
  if (!isReady()) throw new Error(NOT_READY);
}
