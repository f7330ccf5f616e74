// Sample texts the colour dialog shows for the stock highlighters.
#include "rlang/SynStockSet.h"

namespace kest {

// Supplies the short text shown for each stock highlighter, chosen by its position in the set.
// stock() asks for it while building a highlighter, so the case numbers have to match the
// positions used in createStockHighlighters. The adjacent literals of a case join into one string,
// and an element's colour can be seen in it just where a token of its kind occurs.
QString stockSampleText(int setIndex)
{
    switch (setIndex) {
    // The brace, parenthesis and line comments match the three styles makePascal turns red; 'Kest'
    // and #13 match its two blue ones, string and character.
    case 0:
        return QStringLiteral(
            "{ Syntax highlighting }\n"
            "{$R *.res}\n"
            "program Sample;\n"
            "const Limit = $FF; // hexadecimal\n"
            "var\n"
            "  Total: Integer;\n"
            "  Name: string = 'Kest';\n"
            "begin\n"
            "  (* a block comment *)\n"
            "  Total := Limit * 2 + 0.5;\n"
            "  asm mov eax, 1 end;\n"
            "  WriteLn(Name, #13);\n"
            "end.\n");
    // The script block shows as HTML text at this position, because makeHtml lets the script
    // styles follow Html::Default. The attribute values come double-quoted, single-quoted and
    // bare.
    case 1:
        return QStringLiteral(
            "<!-- Syntax highlighting -->\n"
            "<html>\n"
            "<body bgcolor=\"white\" unknown='1'>\n"
            "<h1 class=header>Heading &amp; text</h1>\n"
            "<p>Some <b>bold</b> text.</p>\n"
            "<script type=\"text/javascript\">\n"
            "  var count = 10; // script\n"
            "</script>\n"
            "<![CDATA[ raw ]]>\n"
            "</body>\n"
            "</html>\n");
    // The pattern /ab+c/ is there for Regex, the one style kJavaScriptStyles has beyond
    // kJavaStyles.
    case 2:
        return QStringLiteral(
            "/* Syntax highlighting */\n"
            "function square(x) {\n"
            "  // line comment\n"
            "  var text = \"double\" + 'single';\n"
            "  var pattern = /ab+c/;\n"
            "  return x * x + 1.5;\n"
            "}\n");
    case 3:
        return QStringLiteral(
            "-- Syntax highlighting\n"
            "/* block comment */\n"
            "SELECT name, COUNT(*) AS total\n"
            "FROM customers\n"
            "WHERE city = 'Lisbon' AND age > 30\n"
            "GROUP BY name\n"
            "ORDER BY total DESC;\n");
    // $count, @list and %hash show the scalar, array and hash styles. The doubled backslashes
    // leave \n and \d as visible Perl source, not line breaks.
    case 4:
        return QStringLiteral(
            "#!/usr/bin/perl\n"
            "# Syntax highlighting\n"
            "use strict;\n"
            "my $count = 10;\n"
            "my @list = (1, 2, 3);\n"
            "my %hash = (key => 'value');\n"
            "print \"Count: $count\\n\" if $count =~ /\\d+/;\n"
            "sub total { return $_[0] + 0.5; }\n");
    // The number, the string and the character share one start colour in makeCpp; the #include
    // line and the operators have their own.
    case 5:
        return QStringLiteral(
            "// Syntax highlighting\n"
            "#include <stdio.h>\n"
            "/* block comment */\n"
            "int main(int argc, char* argv[])\n"
            "{\n"
            "    const char* text = \"Hello\";\n"
            "    char c = 'x';\n"
            "    for (int i = 0; i < 10; ++i)\n"
            "        printf(\"%s %d\\n\", text, i * 2);\n"
            "    return 0;\n"
            "}\n");
    case 6:
        return QStringLiteral(
            "/** Syntax highlighting @author Kest */\n"
            "public class Sample {\n"
            "    // line comment\n"
            "    private static final int LIMIT = 100;\n"
            "    public static void main(String[] args) {\n"
            "        String text = \"Hello\";\n"
            "        char c = 'x';\n"
            "        System.out.println(text + LIMIT * 2.5);\n"
            "    }\n"
            "}\n");
    // The lone line break leaves an empty line between the sections, and the path reads C:\Temp.
    case 7:
        return QStringLiteral(
            "; Syntax highlighting\n"
            "[Section]\n"
            "Key=Value\n"
            "Number=12\n"
            "\n"
            "[Another section]\n"
            "Path=C:\\Temp\n");
    // The echo string holds a plain $name and a braced {$count}, the two ways PHP places a
    // variable inside double quotes.
    case 9:
        return QStringLiteral(
            "<?php\n"
            "// Syntax highlighting\n"
            "/* block comment */\n"
            "$name = 'Kest';\n"
            "$count = 10;\n"
            "if ($count > 5) {\n"
            "    echo \"Hello $name, {$count} times\";\n"
            "}\n"
            "?>\n");
    // A single quote opens a comment in this language, so the strings use double quotes.
    case 10:
        return QStringLiteral(
            "' Syntax highlighting\n"
            "Option Explicit\n"
            "Dim total, name\n"
            "name = \"Kest\"\n"
            "total = 10 * 2.5\n"
            "If total > 20 Then\n"
            "    MsgBox name & \" \" & total\n"
            "End If\n");
    // Positions 11 and 12 are built without stock(), so they do not ask for a text here.
    case 13:
        return QStringLiteral(
            "/* Syntax highlighting */\n"
            "@import url(\"print.css\");\n"
            "body { font-family: \"Courier New\"; color: black; }\n"
            "h1.title { font-size: 12pt !important; }\n"
            "#header a:hover { text-decoration: underline; }\n");
    // The <text> inside the CDATA section is character data, not a tag, unlike the elements around
    // it.
    case 14:
        return QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!-- Syntax highlighting -->\n"
            "<!DOCTYPE note SYSTEM \"note.dtd\">\n"
            "<note id='1' lang=\"en\">\n"
            "  <to>Reader &amp; friends</to>\n"
            "  <body><![CDATA[ raw <text> ]]></body>\n"
            "</note>\n");
    // mov and fld give a processor and a floating-point instruction, ax and st(0) a register for
    // each.
    case 15:
        return QStringLiteral(
            "; Syntax highlighting\n"
            ".model small\n"
            ".data\n"
            "message db 'Hello', 13, 10, '$'\n"
            ".code\n"
            "start:\n"
            "    mov ax, @data\n"
            "    mov ds, ax\n"
            "    fld st(0)\n"
            "    int 21h\n"
            "end start\n");
    // Position 16 is R, whose text comes from TRHighlighter::sampleText. The path here is a
    // verbatim string, where C# takes a backslash literally.
    case 17:
        return QStringLiteral(
            "// Syntax highlighting\n"
            "using System;\n"
            "/* block comment */\n"
            "public class Sample\n"
            "{\n"
            "    static void Main(string[] args)\n"
            "    {\n"
            "        string path = @\"C:\\Temp\";\n"
            "        char c = 'x';\n"
            "        Console.WriteLine(\"Total: {0}\", 10 * 2.5);\n"
            "    }\n"
            "}\n");
    // Position 8, plain text, ends here, as does a number outside the set.
    default:
        return QString();
    }
}

} // namespace kest
