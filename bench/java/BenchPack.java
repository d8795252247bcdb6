import java.io.IOException;
import java.io.OutputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.List;
import java.util.stream.Collectors;
import java.util.stream.Stream;
import java.util.zip.ZipEntry;
import java.util.zip.ZipOutputStream;

/** For the asset benchmarks: the pack folder as an APK holds it, every file under "assets/". */
final class BenchPack {
    private BenchPack() {}

    static boolean zip(String folder, String zipFile) {
        final Path pack = Paths.get(folder);
        try (OutputStream file = Files.newOutputStream(Paths.get(zipFile));
             ZipOutputStream out = new ZipOutputStream(file);
             Stream<Path> walk = Files.walk(pack)) {
            final List<Path> files = walk.filter(Files::isRegularFile).sorted().collect(Collectors.toList());
            for (Path path : files) {
                out.putNextEntry(new ZipEntry("assets/" + pack.relativize(path).toString().replace('\\', '/')));
                out.write(Files.readAllBytes(path));
                out.closeEntry();
            }
            return true;
        } catch (IOException failed) {
            return false;
        }
    }
}
