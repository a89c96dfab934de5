// The passphrase prompt as a promise: one open at a time; opening another, or a lock, answers
// the open one with null (cancelled).

export interface PromptState {
  id: number;
  title: string;
}

export class PassphrasePromptChannel {
  private resolve: ((value: string | null) => void) | null = null;
  private seq = 0;

  /** `show` puts the prompt on screen (null takes it away). */
  constructor(private readonly show: (prompt: PromptState | null) => void) {}

  /** Opens the prompt; resolves to the passphrase or null when cancelled. */
  request(title: string, open: boolean): Promise<string | null> {
    this.cancel(open);
    return new Promise((resolve) => {
      this.resolve = resolve;
      this.show({ id: ++this.seq, title });
    });
  }

  answer(value: string | null): void {
    const resolve = this.resolve;
    this.resolve = null;
    this.show(null);
    resolve?.(value);
  }

  /** `open`: a prompt is on screen (its answer may be pending or not). */
  cancel(open: boolean): void {
    if (this.resolve || open) this.answer(null);
  }
}
