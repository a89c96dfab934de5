/** A screen's error line, announced as it appears; nothing while there is no error. */
export function ErrorLine({ text }: { text: string | null | undefined }) {
  return text ? (
    <p role="alert" className="line-error">
      {text}
    </p>
  ) : null;
}
