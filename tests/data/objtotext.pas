{ Prints the text form of every component stream in a file, one after another, as Free
  Pascal's own reader understands them: an independent check of the streams we write. }
program objtotext;
{$mode objfpc}{$H+}
uses Classes, SysUtils;
var
  input: TFileStream;
  output: THandleStream;
begin
  input := TFileStream.Create(ParamStr(1), fmOpenRead or fmShareDenyNone);
  output := THandleStream.Create(StdOutputHandle);
  try
    while input.Position < input.Size do
      ObjectBinaryToText(input, output);
  finally
    output.Free;
    input.Free;
  end;
end.
