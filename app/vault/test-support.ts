// Test doubles for the session platform: a shared in-memory broadcast bus and a
// manual clock. BroadcastChannel never delivers to the sending object, and neither does this.
import type { ChannelLike, SessionPlatform } from "./session";

interface Timer {
  at: number;
  every: number | null;
  fn: () => void;
}

export class FakeBus {
  private readonly channels = new Set<{ name: string; channel: ChannelLike }>();
  /** Messages posted, for inspection. */
  readonly log: { name: string; message: unknown }[] = [];
  /** Delivery is asynchronous, like the platform's; `flush` lets it happen. */
  private queue: (() => void)[] = [];

  open(name: string): ChannelLike {
    const entry = { name, channel: null as unknown as ChannelLike };
    // eslint-disable-next-line @typescript-eslint/no-this-alias -- the channel object below has its own `this`
    const bus = this;
    const channel: ChannelLike = {
      onmessage: null,
      postMessage(message: unknown) {
        bus.log.push({ name, message });
        const copy = structuredClone(message);
        for (const other of bus.channels) {
          if (other === entry || other.name !== name) continue;
          bus.queue.push(() => other.channel.onmessage?.({ data: copy } as MessageEvent));
        }
      },
      close() {
        bus.channels.delete(entry);
      },
    };
    entry.channel = channel;
    this.channels.add(entry);
    return channel;
  }

  /** Delivers queued messages (and those they cause) and lets promise callbacks run. */
  async flush(): Promise<void> {
    for (let i = 0; i < 50; i++) {
      await new Promise((r) => setTimeout(r, 0));
      if (this.queue.length === 0) continue;
      const batch = this.queue;
      this.queue = [];
      for (const deliver of batch) deliver();
    }
  }

  /** Channels still open (not closed by their owner). */
  openChannels(): string[] {
    return [...this.channels].map((c) => c.name);
  }

  sent(type: string): unknown[] {
    return this.log.map((e) => e.message).filter((m) => (m as { type?: unknown }).type === type);
  }
}

export class FakeClock {
  now = 1_000_000;
  private timers = new Map<number, Timer>();
  private next = 1;

  set(fn: () => void, ms: number, every: number | null): number {
    const id = this.next++;
    this.timers.set(id, { at: this.now + ms, every, fn });
    return id;
  }

  clear(id: unknown): void {
    this.timers.delete(id as number);
  }

  advance(ms: number): void {
    const end = this.now + ms;
    for (;;) {
      const due = [...this.timers].filter(([, t]) => t.at <= end).sort((a, b) => a[1].at - b[1].at)[0];
      if (!due) break;
      const [id, timer] = due;
      this.now = timer.at;
      if (timer.every === null) this.timers.delete(id);
      else timer.at += timer.every;
      timer.fn();
    }
    this.now = end;
  }
}

let counter = 0;
export function fakeUuid(): string {
  counter += 1;
  return `00000000-0000-4000-8000-${counter.toString(16).padStart(12, "0")}`;
}

export function fakePlatform(bus: FakeBus, clock: FakeClock): SessionPlatform {
  return {
    channel: (name) => bus.open(name),
    uuid: fakeUuid,
    now: () => clock.now,
    setInterval: (fn, ms) => clock.set(fn, ms, ms),
    clearInterval: (h) => clock.clear(h),
    setTimeout: (fn, ms) => clock.set(fn, ms, null),
    clearTimeout: (h) => clock.clear(h),
  };
}
